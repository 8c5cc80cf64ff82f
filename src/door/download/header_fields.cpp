#include "door/download/header_fields.h"

namespace door {

std::optional<std::string> readHeaderBytes(common::ByteSource& archive, std::int64_t length, std::int64_t at,
                                           std::size_t n) {
  if (at < 0 || at > length || static_cast<std::uint64_t>(length - at) < n) return std::nullopt;
  std::string bytes(n, '\0');
  std::size_t got = 0;
  if (n > 0 && (archive.readAt(at, bytes.data(), n, got) != 0 || got != n)) return std::nullopt;
  return bytes;
}

bool HeaderFields::inside(std::size_t at, std::size_t n) {
  if (at <= bytes_.size() && n <= bytes_.size() - at) return true;
  complete_ = false;
  return false;
}

std::uint32_t HeaderFields::little(std::size_t at, std::size_t n) {
  if (!inside(at, n)) return 0;
  std::uint32_t v = 0;
  for (std::size_t i = n; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
  return v;
}

std::uint8_t HeaderFields::u8(std::size_t at) { return static_cast<std::uint8_t>(little(at, 1)); }
std::uint16_t HeaderFields::u16(std::size_t at) { return static_cast<std::uint16_t>(little(at, 2)); }
std::uint32_t HeaderFields::u32(std::size_t at) { return little(at, 4); }

std::string_view HeaderFields::zeroEnded(std::size_t at) {
  if (!inside(at, 0)) return {};
  const std::size_t end = bytes_.find('\0', at);
  if (end == std::string_view::npos) {
    complete_ = false;
    return {};
  }
  return bytes_.substr(at, end - at);
}

}  // namespace door

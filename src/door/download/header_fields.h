// Reading archive headers from untrusted bytes. A header is read whole or
// not at all, and its fields are taken by offset through HeaderFields,
// which never looks outside the bytes it was given: whatever sizes and
// offsets a crafted archive claims, no read leaves the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/block_reader.h"

namespace door {

// The n bytes at `at`, when all of them lie inside the archive's `length`
// and arrive; nothing otherwise.
std::optional<std::string> readHeaderBytes(common::ByteSource& archive, std::int64_t length, std::int64_t at,
                                           std::size_t n);

// Little-endian fields by offset. A field that does not lie wholly inside
// reads as zero (or empty) and marks the header incomplete, so a parser reads
// all its fields and then asks complete() once.
class HeaderFields {
 public:
  explicit HeaderFields(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t u8(std::size_t at);
  std::uint16_t u16(std::size_t at);
  std::uint32_t u32(std::size_t at);
  // The bytes from `at` up to, not including, the first zero byte; a field
  // with no zero byte after it is outside.
  std::string_view zeroEnded(std::size_t at);

  std::size_t size() const { return bytes_.size(); }
  bool complete() const { return complete_; }

 private:
  bool inside(std::size_t at, std::size_t n);
  std::uint32_t little(std::size_t at, std::size_t n);

  std::string_view bytes_;
  bool complete_ = true;
};

}  // namespace door

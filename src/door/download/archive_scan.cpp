#include "door/download/archive_scan.h"

#include <ctime>
#include <optional>

#include "door/download/header_fields.h"

namespace door {

namespace {

constexpr std::uint32_t kZipLocalHeader = 0x04034B50;  // "PK" 3 4
constexpr std::size_t kZipFixedSize = 30;
constexpr std::uint16_t kArjHeaderId = 0xEA60;         // 60h EAh
constexpr std::uint8_t kArjHostUnix = 2;

// ARJ's Unix ports store the modification time as Unix seconds (host OS 2)
// where DOS packers store a DOS date and time; shown as local time.
void unixToDos(std::uint32_t seconds, std::uint16_t& dosDate, std::uint16_t& dosTime) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    dosDate = static_cast<std::uint16_t>((1 << 5) | 1);
    dosTime = 0;
    return;
  }
  dosDate = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  dosTime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// A member read from its header, and where the next header starts.
struct ReadMember {
  MemberHeader header;
  std::int64_t next = 0;
};

// The local file header at `at` and its name; nothing when the record is no
// local header or is cut short by the end of the file.
std::optional<ReadMember> readZipMember(common::ByteSource& archive, std::int64_t length, std::int64_t at) {
  const auto fixed = readHeaderBytes(archive, length, at, kZipFixedSize);
  if (!fixed) return std::nullopt;
  HeaderFields h(*fixed);
  if (h.u32(0) != kZipLocalHeader) return std::nullopt;
  ReadMember r;
  MemberHeader& m = r.header;
  m.methodText = zipMethodText(h.u16(8));
  m.dosTime = h.u16(10);
  m.dosDate = h.u16(12);
  m.compressedSize = h.u32(18);
  m.uncompressedSize = h.u32(22);
  const std::uint16_t nameLength = h.u16(26);
  const std::uint16_t extraLength = h.u16(28);
  if (!h.complete()) return std::nullopt;
  const std::int64_t nameAt = at + static_cast<std::int64_t>(kZipFixedSize);
  const auto name = readHeaderBytes(archive, length, nameAt, nameLength);
  if (!name) return std::nullopt;
  m.name = *name;
  r.next = nameAt + nameLength + extraLength + static_cast<std::int64_t>(m.compressedSize);
  return r;
}

// The 4 bytes before every ARJ header: its id and the basic header size
// (0 marks the end of the archive). Nothing when they are missing or not
// an ARJ header's.
std::optional<std::uint16_t> readArjBasicSize(common::ByteSource& archive, std::int64_t length, std::int64_t at) {
  const auto id = readHeaderBytes(archive, length, at, 4);
  if (!id) return std::nullopt;
  HeaderFields f(*id);
  if (f.u16(0) != kArjHeaderId) return std::nullopt;
  return f.u16(2);
}

// A member's header at `at`: the basic header with its check value, every
// field inside the basic header and the name ended by a zero byte there.
std::optional<ReadMember> readArjMember(common::ByteSource& archive, std::int64_t length, std::int64_t at) {
  const auto basicSize = readArjBasicSize(archive, length, at);
  if (!basicSize || *basicSize == 0) return std::nullopt;
  const auto header = readHeaderBytes(archive, length, at + 4, std::size_t{*basicSize} + 4);
  if (!header) return std::nullopt;
  HeaderFields b(std::string_view(*header).substr(0, *basicSize));
  ReadMember r;
  MemberHeader& m = r.header;
  m.methodText = arjMethodText(b.u8(5));
  if (b.u8(3) == kArjHostUnix) {
    unixToDos(b.u32(8), m.dosDate, m.dosTime);
  } else {
    m.dosTime = b.u16(8);
    m.dosDate = b.u16(10);
  }
  m.compressedSize = b.u32(12);
  m.uncompressedSize = b.u32(16);
  m.name = std::string(b.zeroEnded(b.u8(0)));
  if (!b.complete()) return std::nullopt;
  r.next = at + 4 + *basicSize + 4 + 2 + static_cast<std::int64_t>(m.compressedSize);
  return r;
}

}  // namespace

ArchiveDirectory scanZip(common::ByteSource& archive, std::int64_t length) {
  ArchiveDirectory dir;
  std::int64_t pos = 0;
  for (int n = 1; n <= ArchiveDirectory::kMaxMembers; ++n) {
    const auto member = readZipMember(archive, length, pos);
    if (!member) {
      if (n == 1) dir.unreadable = true;
      break;
    }
    addMember(dir, member->header);
    dir.memberCount = n;
    pos = member->next;
  }
  return dir;
}

ArchiveDirectory scanArj(common::ByteSource& archive, std::int64_t length) {
  ArchiveDirectory dir;
  // The main header is skipped whole: header, check value and the extended
  // header size.
  const auto mainSize = readArjBasicSize(archive, length, 0);
  if (!mainSize) {
    dir.unreadable = true;
    return dir;
  }
  std::int64_t pos = 4 + std::int64_t{*mainSize} + 6;
  for (int n = 1; n <= ArchiveDirectory::kMaxMembers; ++n) {
    const auto member = readArjMember(archive, length, pos);
    if (!member) {
      if (n == 1) dir.unreadable = true;
      break;
    }
    addMember(dir, member->header);
    dir.memberCount = n;
    pos = member->next;
    if (pos + 5 > length) break;
  }
  return dir;
}

ArchiveDirectory scanArchive(common::ByteSource& archive, std::int64_t length, ArchiveKind kind) {
  return kind == ArchiveKind::Zip ? scanZip(archive, length) : scanArj(archive, length);
}

ArchiveDirectory scanArchiveBytes(std::string_view bytes, ArchiveKind kind) {
  common::MemoryByteSource source(bytes);
  return scanArchive(source, static_cast<std::int64_t>(bytes.size()), kind);
}

}  // namespace door

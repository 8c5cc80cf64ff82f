// The archive directory scan: reads the member headers of a ZIP or ARJ
// archive (at most ten members) without unpacking anything. Any bytes are
// survivable: every read stays inside the file whatever the headers claim.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/download/archive_directory.h"
#include "common/block_reader.h"

namespace door {

// `length` is the archive's size; nothing at or past it is read.
ArchiveDirectory scanZip(common::ByteSource& archive, std::int64_t length);
ArchiveDirectory scanArj(common::ByteSource& archive, std::int64_t length);
ArchiveDirectory scanArchive(common::ByteSource& archive, std::int64_t length, ArchiveKind kind);
// Opens the file (sharing allowed) and scans it; a file that cannot be
// opened scans as unreadable.
ArchiveDirectory scanArchiveFile(const std::string& path, ArchiveKind kind);

// One member's directory line and its effect on the totals and the
// list/text/news members.
struct MemberHeader {
  std::string name;  // as stored
  std::string methodText;  // 8 characters
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
};
void addMember(ArchiveDirectory& dir, const MemberHeader& member);

std::string dosDateText(std::uint16_t dosDate);  // MM-DD-YY, YY = 80 + years since 1980
std::string dosTimeText(std::uint16_t dosTime);  // HH:MM
std::string zipMethodText(std::uint16_t method);

}  // namespace door

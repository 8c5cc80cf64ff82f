// The archive directory scan: reads the member headers of a ZIP or ARJ
// archive (at most ten members) without unpacking anything. Any bytes are
// survivable: every header is read whole from inside the file and every
// field from inside its header, whatever sizes and offsets it claims; a
// header that is cut short or too short for its fields ends the scan as a
// record that is no header does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/block_reader.h"
#include "door/download/archive_directory.h"
#include "door/download/archive_listing.h"

namespace door {

// `length` is the archive's size; nothing at or past it is read.
ArchiveDirectory scanZip(common::ByteSource& archive, std::int64_t length);
ArchiveDirectory scanArj(common::ByteSource& archive, std::int64_t length);
ArchiveDirectory scanArchive(common::ByteSource& archive, std::int64_t length, ArchiveKind kind);
// The same over bytes in memory (tests, fuzzing).
ArchiveDirectory scanArchiveBytes(std::string_view bytes, ArchiveKind kind);
// Opens the file (sharing allowed) and scans it; a file that cannot be
// opened scans as unreadable.
ArchiveDirectory scanArchiveFile(const std::string& path, ArchiveKind kind);

}  // namespace door

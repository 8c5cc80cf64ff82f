// The archive directory as the (V) view shows it: one line per member and
// the totals line, built from header values that a crafted archive chooses
// freely. Names reach the caller with their control bytes made visible, and
// every number keeps to its column however large it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "door/download/archive_directory.h"

namespace door {

// One member as its header describes it.
struct MemberHeader {
  std::string name;  // as stored
  std::string methodText;  // 8 characters
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
};

// Adds the member's directory line, counts it into the totals and takes it
// as the list, text or news member when its name says so.
void addMember(ArchiveDirectory& dir, const MemberHeader& member);

// The line under the second rule: total length, total size, files counted.
std::string archiveTotalsLine(const ArchiveDirectory& dir);

std::string dosDateText(std::uint16_t dosDate);  // MM-DD-YY, YY = 80 + years since 1980
std::string dosTimeText(std::uint16_t dosTime);  // HH:MM
std::string zipMethodText(std::uint16_t method);
// " Type " + the method number + " ", kept to 8 characters for any number.
std::string arjMethodText(std::uint8_t method);

// `value` right-aligned in `width` columns. A value whose digits do not fit
// is shown in whole units of 1024 with the unit's letter (K, M, G, ...), the
// first that fits, so the columns after it stay where they are.
std::string fittedNumber(std::uint64_t value, std::size_t width);

// A member name as the caller may see it: control bytes as '?', and no
// longer than the room left on an 80-column line after the other columns.
std::string shownMemberName(const std::string& name);

}  // namespace door

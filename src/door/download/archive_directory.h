// The list archive's directory as the start-up scan reads it from the member
// headers: display lines for the (V) view, totals, and the list, text and
// news members that the list start-up extracts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace door {

enum class ArchiveKind { Zip, Arj };

struct ArchiveMemberRef {
  std::string name;           // upper case, trimmed; empty when none
  std::string storedName;     // as the archive spells it, for the extractor
  std::string dateText;       // MM-DD-YY
  std::int32_t day = 0;       // common::dayNumber of its date; 0 when none
};

struct ArchiveDirectory {
  static constexpr int kMaxMembers = 10;
  std::vector<std::string> lines;  // one per member read, archive order
  int memberCount = 0;
  // Ten members of up to 4 GB each: the sums need more than 32 bits.
  std::uint64_t totalLength = 0;   // uncompressed sizes
  std::uint64_t totalSize = 0;     // compressed sizes
  int filesCounted = 0;
  bool unreadable = false;
  ArchiveMemberRef listMember;
  std::string textMember;        // upper case, trimmed; empty when none
  std::string newsMember;
  std::string textMemberStored;  // as stored, for the extractor
  std::string newsMemberStored;
};

}  // namespace door

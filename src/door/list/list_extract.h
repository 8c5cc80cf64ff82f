// Bringing the month's list (and its text and news) out of the list archive
// with the system's extractors: unzip for ZIP, arj for ARJ.
//
// The extractor only reads the archive and hands one member's bytes to the
// door, which writes them into a file it has created itself under a
// temporary name in the list directory and puts in place under the
// member's name once it is whole. So an extraction never creates a link, never writes
// outside the list directory and never rewrites a list that another node is
// reading; a member stored as a link gives the link's own text, never the
// file it points to; a failed extraction leaves the list directory as it
// was. Member names come from the archive's headers, so they go to the
// extractor as single arguments (never through a shell) with its wildcard
// characters escaped, and the extractor gets no terminal to ask on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/download/archive_directory.h"
#include "platform/commands.h"
#include "platform/files.h"

namespace door {

struct MemberRequest {
  ArchiveKind kind = ArchiveKind::Zip;
  std::string archivePath;  // host path of the archive
  std::string member;       // the name as stored in the archive
};

struct MemberTarget {
  std::string path;                          // the member's name in the list directory (DOS-style path)
  std::optional<platform::FileStamp> stamp;  // the date the file is given
  bool mustHaveBytes = false;                // an empty member counts as a failure (the list)
};

// The extractor's argument vector: the member's bytes go to its data
// channel, standard output for unzip, the named descriptor for arj (whose
// standard output carries its messages).
std::vector<std::string> extractorArgv(const MemberRequest& request);
platform::DataChannel extractorChannel(ArchiveKind kind);
// A member name as a literal pattern for the extractors ("*", "?", "[", "]"
// escaped with a backslash).
std::string literalMemberPattern(const std::string& name);

// Runs the extractor for one member and puts its bytes in place at the
// target. The size of the file put in place; -1 when nothing was (the
// extractor failed or could not be started, the bytes could not all be
// written, or an empty member that must have bytes), and the target is then
// as it was.
std::int64_t extractMember(platform::CommandRunner& runner, const MemberRequest& request, const MemberTarget& target);

}  // namespace door

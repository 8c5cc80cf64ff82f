// Bringing the month's list (and its text and news) out of the list archive
// with the system's extractors: unzip for ZIP, arj for ARJ. The member names
// come from the archive's own headers, so they go to the extractor as single
// arguments (never through a shell) with its wildcard characters escaped:
// exactly the named members are extracted, into the list directory, without
// a question, and the extractor's output is discarded.
#pragma once

#include <string>
#include <vector>

#include "door/download/archive_directory.h"
#include "platform/commands.h"

namespace door {

struct ExtractRequest {
  ArchiveKind kind = ArchiveKind::Zip;
  std::string archivePath;           // host path of the archive
  std::string listDirectory;         // host path of the list directory
  std::vector<std::string> members;  // names as stored in the archive
};

// The extractor's argument vector for the request.
std::vector<std::string> extractorArgv(const ExtractRequest& request);
// A member name as a literal pattern for the extractors ("*", "?", "[", "]"
// escaped with a backslash).
std::string literalMemberPattern(const std::string& name);
// Runs the extractor and waits; its exit status (platform::kNotRun when it
// could not be started). Success is judged by the caller from the file.
int extractMembers(platform::CommandRunner& runner, const ExtractRequest& request);

}  // namespace door

// The message every failed file operation ends in: "Error: " + path + the
// reason for the file error number, shown and logged.
#pragma once

#include <string>
#include <string_view>

#include "platform/log_append.h"

namespace door {

struct Door;

// The text with every control byte as "?": a path or a line name from a
// drop file or the environment cannot break a log line in two.
std::string logSafeText(std::string_view text);
// "Error: " + path + the reason text for the file-layer error number.
std::string fileErrorMessage(const std::string& path, int error);
// `message` on the local screen only (when it is shown), for about two
// seconds: what the sysop must see before the caller's line is set up.
void showLocalMessage(Door& door, const std::string& message);
// Always a line in NOVRADEX.LOG. Before the line is set up: the message on
// the local screen only, about two seconds. After: also the BBS log
// (PCBoard and Wildcat, outside the local test mode) and the caller, in
// bright red. Returns; the caller decides what follows.
void reportFileError(Door& door, const std::string& path, int error);
// After a log line was appended (or not): a log that opened but did not
// take the whole line (a full disk) is reported as above with the log's
// path; a log that could not be opened is skipped without a word. Quiet
// while Door::logFailuresQuiet is set.
void reportLogWrite(Door& door, const std::string& path, const platform::AppendResult& result);

}  // namespace door

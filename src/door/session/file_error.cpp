#include "door/session/file_error.h"

#include "door/io/door_wait.h"
#include "door/io/local_echo.h"
#include "door/io/output_channel.h"
#include "door/session/bbs_log.h"
#include "door/session/door.h"
#include "door/session/door_log.h"
#include "platform/files.h"

namespace door {

namespace {
constexpr int kLocalMessageTicks = 36;  // about two seconds
}

std::string logSafeText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

std::string fileErrorMessage(const std::string& path, int error) {
  std::string reason;
  switch (error) {
    case platform::fileerr::kPathNotFound: reason = " (Drive or Path not found)"; break;
    case platform::fileerr::kSharingViolation: reason = " (Locked by another process)"; break;
    case platform::fileerr::kNotFound: reason = " (File not found)"; break;
    default: reason = " (Error accessing file) (" + std::to_string(error) + ")"; break;
  }
  return "Error: " + path + reason;
}

void showLocalMessage(Door& door, const std::string& message) {
  CallerSession& s = door.session;
  if (s.localDisplay) {
    if (s.localRow < 1) s.localRow = 1;
    s.lineText = message;
    s.localAttr = 7;
    s.lineEnd = Newline;
    echoLocal(door);
  }
  waitTicks(door, kLocalMessageTicks);
}

void reportFileError(Door& door, const std::string& path, int error) {
  CallerSession& s = door.session;
  const std::string message = fileErrorMessage(path, error);
  // The report's own log lines may fail as well, on the same full disk;
  // they are not reported in turn.
  const bool quiet = door.logFailuresQuiet;
  door.logFailuresQuiet = true;
  // The door's own log keeps every file error, also one that stops the
  // start before the line is set up (the sysop must learn why a call got
  // no door); the BBS's log and the caller only see a session's.
  writeDoorLog(door, " " + logSafeText(message) + eventStamp(door));
  if (!door.commReady) {
    showLocalMessage(door, message);
    door.logFailuresQuiet = quiet;
    return;
  }
  writeBbsLog(door, logSafeText(message));
  s.lineText = message;
  s.fgColour = 4;
  s.bright = true;
  // The path may be a name from the list's files or an archive.
  s.outsideText = true;
  printLine(door);
  door.logFailuresQuiet = quiet;
}

void reportLogWrite(Door& door, const std::string& path, const platform::AppendResult& result) {
  if (result.openError != 0 || result.writeError == 0 || door.logFailuresQuiet) return;
  reportFileError(door, path, result.writeError);
}

}  // namespace door

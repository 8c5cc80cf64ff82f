#include "door/session/session_end.h"

#include <cstdlib>

#include "door/io/door_wait.h"
#include "door/io/local_echo.h"
#include "door/io/output_channel.h"
#include "door/session/door.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace door {

void endProgram(Door& door) {
  platform::restoreSignalHandlers();
  door.sys.process->exit(0);
  std::abort();  // exit() does not come back
}

void exitDoor(Door& door) {
  if (door.session.localDisplay && door.sys.screen) {
    platform::TextScreen& s = *door.sys.screen;
    s.clear(door.statusRowTop, 1, door.statusRowBottom, s.cols(), 7);
    s.flush();
  }
  if (door.line && !door.session.local) door.line->close();
  endProgram(door);
}

void endSession(Door& door) {
  CallerSession& s = door.session;
  if (!s.stackedCommandRun) printBlankLine(door);
  s.lineText = door.texts.closingNotice;
  s.fgColour = 6;
  s.bright = true;
  printLine(door);
  printBlankLine(door);
  printBlankLine(door);
  if (s.local || !door.line) exitDoor(door);
  if (door.line->carrierLost()) carrierLost(door);
  door.line->write(s.colourReset);
  exitDoor(door);
}

void carrierLost(Door& door) { exitDoor(door); }

void timeLimitExceeded(Door& door) {
  CallerSession& s = door.session;
  s.endedByTime = true;
  sendBlankLine(door);
  s.lineText = "Time limit exceeded";
  s.fgColour = 4;
  s.bright = true;
  s.lineEnd = Newline;
  sendLine(door);
  exitDoor(door);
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

void reportFileError(Door& door, const std::string& path, int error) {
  CallerSession& s = door.session;
  std::string message = fileErrorMessage(path, error);
  if (!door.commReady) {
    if (s.localDisplay) {
      if (s.localRow < 1) s.localRow = 1;
      s.lineText = message;
      s.localAttr = 7;
      s.lineEnd = Newline;
      echoLocal(door);
    }
    waitTicks(door, 36);
    return;
  }
  writeBbsLog(door, message);
  s.lineText = message;
  s.fgColour = 4;
  s.bright = true;
  printLine(door);
}

void writeBbsLog(Door& door, std::string_view text) {
  int type = door.config.bbsType;
  CallerSession& s = door.session;
  if (type != bbs::PcBoard && type != bbs::Wildcat) return;
  if (s.testMode || s.noCallerLog || s.bbsLogPath.empty()) return;
  std::string line = std::string(type == bbs::Wildcat ? "* " : "") + std::string(text);
  line.insert(0, 6, ' ');
  if (type == bbs::PcBoard) line.resize(62, ' ');
  platform::appendLine(s.bbsLogPath, line + "\r\n");
}

}  // namespace door

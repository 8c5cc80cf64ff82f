// Stand-ins for the session's ends while the session library does not link
// them: the same visible behaviour in its basic form (the time-limit message,
// the closing notice, the BBS-log line), then the exit.
#include <cstdlib>
#include <string>

#include "door/io/output_channel.h"
#include "door/io/session_calls.h"
#include "door/session/door.h"
#include "platform/files.h"

namespace door {

namespace {
[[noreturn]] void leave(Door& door) {
  door.sys.process->exit(0);
  std::abort();  // exit() does not return; the compiler cannot see through the virtual call
}
}  // namespace

void carrierLost(Door& door) { leave(door); }
void exitDoor(Door& door) { leave(door); }

void timeLimitExceeded(Door& door) {
  door.session.endedByTime = true;
  sendBlankLine(door);
  door.session.lineText = "Time limit exceeded";
  sendLine(door);
  leave(door);
}

void endSession(Door& door) {
  printBlankLine(door);
  door.session.lineText = door.texts.closingNotice;
  printLine(door);
  leave(door);
}

void writeBbsLog(Door& door, std::string_view text) {
  const int type = door.config.bbsType;
  if (type != bbs::PcBoard && type != bbs::Wildcat) return;
  if (door.session.testMode || door.session.bbsLogPath.empty()) return;
  platform::appendLine(door.session.bbsLogPath, "      " + std::string(text) + "\r\n");
}

}  // namespace door

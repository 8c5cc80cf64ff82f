#include "door/session/session_end.h"

#include <cstdlib>

#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/session/door.h"
#include "platform/signals.h"

namespace door {

std::vector<std::string> maintenanceArgs(const Door& door) {
  std::vector<std::string> args{"/L"};
  for (const char* sw : {"NOCALLER", "NOLPT", "NOBEEP"})
    if (door.commandTail.find(sw) != std::string::npos) args.emplace_back(sw);
  return args;
}

namespace {

// The local test mode: the sysop reads the end, presses Enter and is back
// at the maintenance menu.
[[noreturn]] void endTestSession(Door& door) {
  CallerSession& s = door.session;
  if (!s.endedByIdle) {
    printBlankLine(door);
    printBlankLine(door);
    printColoured(door, "Press (Enter) to continue", 7, true, NoNewline);
    inputLine(door);
  }
  s.expertMode = false;
  // The maintenance menu again, from a fresh start of the program rather
  // than from inside this session's calls: each test session ends here,
  // however deep in a command, and leaves nothing behind (the list file is
  // closed with the rest).
  door.sys.process->restart(maintenanceArgs(door));
  std::abort();  // restart() does not come back
}

}  // namespace

void endProgram(Door& door) {
  // Whatever way the program ends, the caller gets what it was sent.
  if (door.line) door.line->flushOutput();
  platform::restoreSignalHandlers();
  door.sys.process->exit(0);
  std::abort();  // exit() does not come back
}

void exitDoor(Door& door) {
  if (door.session.localDisplay && door.sys.screen != nullptr) {
    platform::TextScreen& s = *door.sys.screen;
    s.clear(door.statusRowTop, 1, door.statusRowBottom, s.cols(), 7);
    s.flush();
  }
  if (door.line && !door.session.local) {
    if (door.line->pollFd() >= 0) door.sys.clock->unwatch(door.line->pollFd());
    door.line->close();
  }
  endProgram(door);
}

void endSession(Door& door) {
  CallerSession& s = door.session;
  // The screen that showed it goes with the program (or with the session,
  // back at the maintenance menu); the sysop reads why on the terminal.
  if (s.local && s.endedByIdle) door.exitNote = kKeyboardTimeExpired;
  s.lineEnd = Newline;
  if (!s.stackedCommandRun) printBlankLine(door);
  printColoured(door, door.texts.closingNotice, 6, true);
  printBlankLine(door);
  if (s.testMode) endTestSession(door);

  printBlankLine(door);
  platform::CallerLine* line = remoteLine(door);
  if (line == nullptr) exitDoor(door);
  if (line->carrierLost()) carrierLost(door);
  if (s.graphics) line->write(door.ctl.esc + "[0m");
  exitDoor(door);
}

std::string droppedCarrierText(Door& door) {
  return " Dropped Carrier " + std::string(7, ' ') + eventStamp(door);
}

void carrierLost(Door& door) {
  // Nobody is left to read a failed log line's report.
  door.logFailuresQuiet = true;
  // A termination request shows up as a lost line; it is no dropped call.
  if (!platform::terminateRequested()) {
    writeDoorLog(door, droppedCarrierText(door));
    if (door.config.bbsType == bbs::Wildcat && !door.session.testMode)
      writeBbsLog(door, "Carrier Lost in NOVRADEX...");
  }
  exitDoor(door);
}

void timeLimitExceeded(Door& door) {
  CallerSession& s = door.session;
  s.endedByTime = true;
  s.lineEnd = Newline;
  sendBlankLine(door);
  if (s.local) door.exitNote = kTimeLimitExceeded;
  s.lineText = kTimeLimitExceeded;
  s.fgColour = 4;
  s.bright = true;
  s.lineEnd = Newline;
  sendLine(door);
  exitDoor(door);
}

}  // namespace door

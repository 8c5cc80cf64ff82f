#include "door/session/init_session.h"

#include "door/io/door_wait.h"
#include "door/io/output_channel.h"
#include "door/io/outside_text.h"
#include "door/io/page_length.h"
#include "door/io/status_line.h"
#include "door/session/call_work_area.h"
#include "door/session/caller_line_setup.h"
#include "door/session/config_file.h"
#include "door/session/door.h"
#include "door/session/drop_file.h"
#include "door/session/main_menu.h"
#include "door/session/minutes_left.h"
#include "door/session/session_end.h"
#include "door/session/session_fields.h"
#include "door/session/size_probe.h"
#include "door/session/text_fields.h"
#include "platform/line_choice.h"

namespace door {

namespace {
bool tailHas(const Door& door, const char* word) { return door.commandTail.find(word) != std::string::npos; }

bool anyByteArrived(Door& door) { return door.line && door.line->bytesWaiting(); }

void startSessionClock(Door& door) {
  CallerSession& s = door.session;
  s.endTime = s.startTime + static_cast<std::int32_t>(s.minutesAllowed) * 60;
  s.clockStarted = true;
}

void setColourTable(Door& door) {
  door.ansiColours = {0, 4, 2, 6, 1, 5, 3, 7};
  door.session.colourReset = door.session.graphics ? door.ctl.esc + "[0m" : std::string();
}
}  // namespace

void applySwitches(Door& door) {
  CallerSession& s = door.session;
  if (tailHas(door, "NOCALLER")) s.noCallerLog = true;
  if (tailHas(door, "NOLPT")) s.printerEcho = false;
  if (tailHas(door, "NOBEEP")) {
    s.callerAlarm = false;
    s.noBeep = true;
  }
}

void probeAnsi(Door& door) {
  CallerSession& s = door.session;
  if (s.ansiKnown) return;
  if (s.local || s.graphics || !door.line) {
    s.ansiCapable = true;
    return;
  }
  if (door.line->carrierLost()) carrierLost(door);
  door.line->flushInput();
  door.line->write(door.ctl.esc + "[6n");
  for (int i = 0; i < 4; ++i) door.line->write(door.ctl.erase);
  waitTicks(door, 18);
  if (!anyByteArrived(door)) waitTicks(door, 18);
  s.ansiCapable = anyByteArrived(door);
}

std::string stackedCommandFor(const std::string& v) {
  if (v.size() == 2) return "S " + v;
  if (v.size() == 3) return "A " + v;
  return v;
}

void initSession(Door& door) {
  CallerSession& s = door.session;
  DoorHooks& h = door.hooks;

  // 1. Local maintenance; its test session is local.
  if (door.localMaintenance) {
    s = CallerSession{};
    if (h.maintenanceMenu) h.maintenanceMenu(door);
    s.testMode = true;
    s.local = true;
    s.expertMode = false;
  }

  // 2, 3. Configuration.
  readConfig(door, door.configPath);
  door.flowControlMode = door.config.flowControl;
  door.separatorType = door.config.separatorType;

  // 4. Personalisation ends the run.
  if (door.personalise) {
    if (h.personalise) h.personalise(door);
    endProgram(door);
  }

  // 5 to 7. Caller record.
  if (!s.testMode) {
    readDropFile(door);
    // A line named in the environment makes any drop file a caller's session.
    if (platform::lineForcedByEnvironment(*door.sys.env)) s.local = false;
  }
  applySwitches(door);
  // The caller's screen rows as the sysop set them; a value that is no
  // number of rows counts as "auto" (--rows itself refuses one).
  s.rowsByHand = parseRowsSetting(door.sys.env->getOr("NOVRADEX_ROWS", "")).value_or(0);
  deriveSessionFields(door);

  // 8. The caller's line.
  if (s.local && !s.testMode) requireLocalTerminal(door);
  if (!s.local) {
    if (h.openCallerLine) {
      h.openCallerLine(door);
    } else {
      openCallerLine(door);
    }
  }
  // After the line: the area's descriptors must not take the number of
  // a line descriptor the BBS did not hand over after all.
  openCallWorkArea(door);  // may choose the node
  door.commReady = true;

  // 9 to 11.
  startSessionClock(door);
  setColourTable(door);
  if (auto dsz = door.sys.env->get("DSZLOG")) {
    door.dszLog = *dsz;
    door.dszLogSet = true;
  }

  // 12. Transfer protocols.
  if (door.config.downloadEnabled != 0 && h.loadProtocols && !h.loadProtocols(door)) {
    door.config.downloadEnabled = 0;
  }

  // 13, 14; and the height of an ANSI caller's screen.
  probeAnsi(door);
  probeScreenSize(door);
  s.pageLength = callerPageLength(door);
  if (h.listDiscovery) h.listDiscovery(door);

  // 15. PCBoard's stacked first command.
  if (door.config.bbsType == bbs::PcBoard) {
    // The rest of the caller's command at the BBS, which the door shows
    // again ("Searching for ..."): its control bytes become stand-ins, as
    // in any outside text.
    std::string v = outsideText(upperCase(trimBlanks(door.sys.env->getOr("PCBDOOR", ""))));
    if (v.size() >= 2) s.stackedCommand = v;
  }
  const bool stacked = !s.stackedCommand.empty();

  // 16, 17. Screen, status line, HELLO.
  if (!stacked) clearScreen(door);
  platform::TextScreen& screen = *door.sys.screen;
  screen.setCursor(1, 1);
  screen.showCursor(s.localDisplay);
  updateMinutesLeft(door);
  drawStatusLine(door);
  s.localRow = 1;
  if (!stacked && h.showHello) h.showHello(door);

  // 18 to 20. The list itself.
  if (h.listTakeUp) h.listTakeUp(door);
  if (stacked) {
    s.stackedCommand = stackedCommandFor(s.stackedCommand);
    s.menuShown = true;
  }
  if (h.listFinish) h.listFinish(door);

  mainMenuLoop(door);
}

}  // namespace door

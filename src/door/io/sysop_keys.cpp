/*
 * Carries out the sysop's function keys on the session's flags and tells the waiting input whether
 * the key was used up, led to a chat or is its own to treat.
 */
#include "door/io/sysop_keys.h"

#include "door/io/status_line.h"
#include "door/io/sysop_chat.h"
#include "door/session/door.h"
#include "platform/keyboard.h"

namespace door {

namespace {

void screenOff(Door& door) {
  CallerSession& s = door.session;
  // A repeated F9 stops here, so a screen already off is not cleared again.
  if (!s.localDisplay) return;
  s.localDisplay = false;
  platform::TextScreen& screen = *door.sys.screen;
  screen.showCursor(false);
  screen.clearAll(7);
}

// From mode 0 the reminder comes up with its end time set before the redraw; any other mode goes
// back to 0.
void toggleKeyReminder(Door& door) {
  CallerSession& s = door.session;
  if (s.statusMode == 0) {
    s.helpUntil = door.sys.clock->timeOfDay() + kKeyReminderSeconds;
    s.statusMode = 1;
  } else {
    s.statusMode = 0;
  }
  drawStatusLine(door);
}

}  // namespace

SysopKeyResult handleSysopKey(Door& door, int key) {
  namespace k = platform::key;
  CallerSession& s = door.session;
  switch (key) {
    case k::F3:
      // On other boards F3 does nothing but still counts as handled, so it never reaches the
      // input.
      if (door.config.bbsType == bbs::PcBoard) {
        s.printerEcho = !s.printerEcho;
        s.statusMode = 0;
        drawStatusLine(door);
      }
      return SysopKeyResult::Handled;
    case k::F6:
      // The D command is open to this caller whatever the security level.
      door.config.downloadSecurity = 0;
      return SysopKeyResult::Handled;
    case k::F7:
      s.callerAlarm = !s.callerAlarm;
      // Leaves the key reminder if it is up.
      s.statusMode = 0;
      drawStatusLine(door);
      return SysopKeyResult::Handled;
    case k::F9:
      screenOff(door);
      return SysopKeyResult::Handled;
    case k::F10:
      sysopChat(door);
      return SysopKeyResult::ChatEnded;
    case k::AltH:
      toggleKeyReminder(door);
      return SysopKeyResult::Handled;
    default:
      return SysopKeyResult::NotSysopKey;
  }
}

}  // namespace door

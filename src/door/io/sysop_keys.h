// The sysop's function keys while an input waits: printer echo, download
// security, alarm bell, screen off, chat and the key reminder.
#pragma once

namespace door {

struct Door;

enum class SysopKeyResult {
  NotSysopKey,  // ordinary input
  Handled,      // used up
  ChatEnded,    // a chat ran (or was refused in a local session)
};

// F3 (PCBoard only), F6, F7, F9, F10 and ALT-H; any other key is left for
// the input.
SysopKeyResult handleSysopKey(Door& door, int key);

}  // namespace door

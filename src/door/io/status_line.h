// The sysop's two status rows at the foot of the local screen: the caller,
// the node, the modes and flags, the door's name, two memory figures, the
// minutes used and left and the clock.
#pragma once

#include <cstdint>
#include <string>

#include "door/io/sysop_keys.h"

namespace door {

struct Door;

// Attributes of the status rows besides the door's two (78/30 on colour).
inline constexpr std::uint8_t kStatusAttr = 112;       // black on light grey
inline constexpr std::uint8_t kStatusBlinkAttr = 240;  // the same, blinking

inline constexpr const char* kKeyReminderPcBoard = "F3=Printer F7=Alarm Bell F9=Screen F10=Chat Caller  ";
inline constexpr const char* kKeyReminderOther = "F7=Alarm Bell   F9=Screen On/Off   F10=Chat Caller  ";
inline constexpr const char* kChatNotice = "         Press ESC to exit chat                     ";
inline constexpr std::int32_t kKeyReminderSeconds = 15;

struct CallerSession;

// The speed in the caller's status text: the connect speed of the drop file
// when it is a number (with "E" for an error-corrected call), else the
// line's own speed (`lineBitsPerSecond`, 0 when it has none), else
// "Remote". A caller on a line the sysop named for a local drop file has no
// connect speed worth showing ("LOCAL", "0", nothing).
std::string statusSpeedText(const CallerSession& s, long lineBitsPerSecond);
// "(Local) ", or "(" + the speed text + ") ", then the full name, " - " and
// the location, cut to 51 characters.
std::string statusCallerText(const CallerSession& s, long lineBitsPerSecond);

// Draws both status rows completely, then updateStatusTimes. Nothing while
// the local display is off, unless statusForced.
void drawStatusLine(Door& door);
// Redraws only the memory figures, the minutes and the clocks; remembers
// the minutes shown, restarts the page count and puts the rows back at 24
// and 25.
void updateStatusTimes(Door& door);

// The two figures in the memory columns, in thousands of bytes (0..999).
struct MemoryFigures {
  int free = 0;       // row 1
  int workspace = 0;  // row 2
};
// On Linux: row 1 is the room the door's heap has free for reuse (bytes
// freed and kept by the allocator); row 2 the heap in use, which holds the
// session's texts. Both are capped at 999 to keep their three columns.
MemoryFigures currentMemoryFigures();

}  // namespace door

// Terminal settings of a tty that carries the caller: raw bytes both ways,
// the flow control the configuration asks for, and the port's speed and
// framing left exactly as the BBS set them.
#pragma once

#include <termios.h>

namespace platform {

// The settings the door runs the line with, derived from those found at open.
// Flow modes: 0 none, 1 XON/XOFF, 2 CTS/RTS, 3 both.
termios rawLineSettings(const termios& found, int flowControl);

// Puts the tty into the line's raw mode; `found` receives the settings it
// had. 0 on success, else an errno value.
int makeLineRaw(int fd, int flowControl, termios& found);

// Gives the tty its found settings back. With `keepCallerConnected` the
// hang-up-on-close flag is cleared, so that closing the device afterwards
// leaves DTR up.
void restoreLineSettings(int fd, termios found, bool keepCallerConnected);

}  // namespace platform

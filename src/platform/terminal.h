// The sysop's terminal as the local screen and keyboard: raw mode while the
// program runs, settings restored on every exit, cells drawn as UTF-8 (or
// raw CP437) with SGR colours, keys decoded into BIOS key codes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

class Environment;

struct TerminalOptions {
  bool rawCp437 = false;  // send CP437 bytes as they are (a CP437 terminal)
  bool colour = true;     // false: attributes drawn as monochrome
  // The insert cursor drawn as a block with DECSCUSR (the Linux console
  // does not know the sequence).
  bool cursorShapes = true;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual ScreenRenderer& renderer() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual DisplayCaps caps() const = 0;
  // Puts the terminal back as found (also done by the restore hooks).
  virtual void restore() = 0;
  // Takes the terminal again after restore() (another program had it);
  // the next present draws the whole screen.
  virtual void resume() {}
  // After restore(): CP437 lines ('\n' between them) left on the
  // terminal's own screen for the sysop to read once the program is gone,
  // each byte drawn as its cell glyph, so that none acts as a control.
  virtual void leaveLines(std::string_view cp437Lines) { (void)cp437Lines; }
};

// The terminal on inFd/outFd (usually 0/1, the controlling terminal);
// null when they are not a terminal. While open it is in raw mode on the
// alternate screen; colours follow colourWanted(), NOVRADEX_LOCAL_CHARSET=cp437
// sends raw CP437 bytes, 43 rows are possible on a terminal that tall.
std::unique_ptr<Terminal> openTerminal(int inFd, int outFd, const Environment& env);
// A terminal device the sysop keeps open (NOVRADEX_LOCAL), e.g. a pty. On
// failure, `error` (when given) says why: the system's error number, or
// ENOTTY for a file that is no terminal.
std::unique_ptr<Terminal> openTerminalDevice(const std::string& path, const Environment& env, int* error = nullptr);

// Colour unless TERM is unset or "dumb", or NO_COLOR is set.
bool colourWanted(const Environment& env);

}  // namespace platform

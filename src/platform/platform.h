// Everything a program may ask of the outside world, in one bundle that
// main() fills with the real implementations and tests with doubles.
#pragma once

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/screen.h"

namespace platform {

struct Platform {
  Clock* clock = nullptr;
  TextScreen* screen = nullptr;   // the local screen, 80 x 25
  DisplayCaps display;
  Keyboard* keyboard = nullptr;   // the local keyboard (NoKeyboard when none)
  LineOpener* lines = nullptr;
  Printer* printer = nullptr;
  CommandRunner* commands = nullptr;
  const Environment* env = nullptr;
  ProcessControl* process = nullptr;
  // Full path of the running program (the door directory is its folder).
  std::string programPath;
};

}  // namespace platform

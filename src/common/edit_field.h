// Waiting for a key and the one-line edit field of the local screen, shared
// by the searcher and the door's maintenance screens.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace common {

// Asked between polls; true ends the wait at once (termination, hang-up,
// or a test whose scripted keys are used up).
using StopTest = std::function<bool()>;

struct KeyInput {
  platform::TextScreen& screen;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  StopTest stop;  // may be empty
};

// The next key; the screen is shown first and the clock idles between
// polls. Nothing when the stop test ends the wait.
std::optional<int> waitKey(KeyInput& in);

struct FieldSpec {
  int row = 1;
  int col = 1;
  int width = 1;
  std::uint8_t attr = 7;
  bool ctrlCEnds = false;  // Ctrl-C gives up the field like a stop
};

// The field starts blank. Typed characters overwrite at the cursor, Left
// and Right move, Backspace blanks the character to the left and moves
// there; Enter or Esc ends. Returns the field's `width` characters, or
// nothing when stopped (or Ctrl-C with ctrlCEnds).
std::optional<std::string> editField(KeyInput& in, const FieldSpec& field);

// Text without leading and trailing blanks.
std::string trimBlanks(std::string_view text);

}  // namespace common

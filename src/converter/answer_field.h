// A prompt answered in a one-character field: the sysop types a key (a
// second key replaces it), Backspace clears it, Enter hands it over.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace converter {

struct Console {
  platform::TextScreen& screen;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  // Asked while waiting for a key; true ends the wait (Ctrl-C, hang-up).
  std::function<bool()> stopRequested;
};

// Writes the prompt at row/col with an empty field behind it and waits for
// Enter. The answer is trimmed of blanks; nothing when the run is stopped.
std::optional<std::string> askOneCharacter(Console& console, int row, int col, std::string_view prompt,
                                           std::uint8_t attr);

}  // namespace converter

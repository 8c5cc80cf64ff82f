// One run of NOVR-XLT over a door directory: the main screen, the chosen
// conversion of the eleven screens, and the save-or-delete question.
#pragma once

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace converter {

// `colour` chooses the colour or the monochrome attributes. Returns when
// the sysop quits, after the last question, or when `stopRequested`
// (asked while waiting for a key) turns true; the screen is then white on
// black and clear.
void runConverter(platform::TextScreen& screen, platform::Keyboard& keyboard, platform::Clock& clock,
                  const std::string& directory, bool colour, std::function<bool()> stopRequested = {});

}  // namespace converter

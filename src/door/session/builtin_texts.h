// The door's own texts (short title, version, closing notice), kept
// scrambled in the program and opened once at start with a check that
// nobody edited them.
#pragma once

#include <string>
#include <string_view>

#include "door/session/door.h"

namespace door {

// The stored, scrambled form of the texts.
std::string_view storedBuiltInTexts();
// Unscrambles `stored` into `texts`; texts.intact tells whether the check
// passed (the right length and checksum).
void openBuiltInTexts(std::string_view stored, BuiltInTexts& texts);

}  // namespace door

// Small helpers for the list's coloured lines.
#pragma once

#include <string>

#include "door/io/output_channel.h"

namespace door {

struct Door;

namespace colour {
inline constexpr int Green = 2, Cyan = 3, Red = 4, Brown = 6, Grey = 7;
}

// A blank line, then an error in bright red (with the bell when asked).
void printError(Door& door, std::string text, bool bell);

}  // namespace door

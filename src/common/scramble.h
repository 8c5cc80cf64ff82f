// The programs' string scrambler: byte i becomes byte i XOR key byte
// (i mod key length) XOR 80h. Self-inverse; an empty text or key is left
// unchanged.
#pragma once

#include <string>
#include <string_view>

namespace common {

void scrambleText(std::string& text, std::string_view key);
std::string scrambled(std::string text, std::string_view key);

}  // namespace common

// Test support: NOVRA list lines in their fixed columns, and a small list
// that holds the edge cases the searches must get right.
#pragma once

#include <string>

namespace door::fixture {

// One listing laid out by column: phone 1-13, state 14-15, city 21-29,
// sysop 30-45, brand 46, modem codes 52-54, "|" 55, mark 58, name from 59.
std::string listing(const std::string& phone, const std::string& state, const std::string& city,
                    const std::string& sysop, char brand, const std::string& modems, char mark,
                    const std::string& name);

// A small list, CR LF throughout except where noted: a preamble, the column
// header, 212 NY listings (brands R, blank and "$", a "@" and a "*" mark,
// modem X, a 95-character line), a 199 and a 920 line, other area groups,
// a second 212 group further down, a symbols section, and a last listing
// without its carriage return.
std::string smallList();

}  // namespace door::fixture

// Whether a text holds a run of one byte repeated (the list's rule of
// dashes before its symbols section), found without stopping at each single
// one of them.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// True when `text` holds `length` (at least 3) or more `byte`s in a row.
bool holdsRun(std::string_view text, char byte, std::size_t length);

}  // namespace common

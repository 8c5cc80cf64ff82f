// ANSI screen files (NAME + "G"): their escape sequences go to the caller
// as they are, and the sysop sees them rendered on the local screen.
#pragma once

#include <cstddef>

namespace door {

struct Door;

inline constexpr std::size_t kAnsiLineMax = 512;

// Shows the ANSI file at textPath (a bare name is taken from the program
// directory), paged. ESC "[2J" clears both screens; a "%" line continues
// with the named file + "G". Redraws the status line at the end, since the
// file's sequences may have written over it.
void showAnsiFile(Door& door);

}  // namespace door

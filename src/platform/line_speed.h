// The speed a tty carrying the caller runs at, as the BBS set it.
#pragma once

namespace platform {

// Bits per second of the terminal device on `fd` (its output speed); 0 for
// a descriptor that is not a terminal (a socket, a pipe) or has no speed.
long lineBitsPerSecond(int fd);

}  // namespace platform

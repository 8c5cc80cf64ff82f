// Whether a descriptor this process inherited is a socket: a drop file may
// name the caller's socket without saying that it is one.
#pragma once

namespace platform {

// True when `fd` is open here and is a socket; false for a negative or
// closed descriptor and for anything else (a tty, a pipe, a file).
bool isInheritedSocket(int fd);
// True when `fd` is open here and is a terminal (a serial port, a pty).
bool isInheritedTerminal(int fd);

}  // namespace platform

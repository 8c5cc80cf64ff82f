// Connecting to the BBS's loopback socket (the door never listens).
#pragma once

#include <string>

namespace platform {

// A connected, close-on-exec, non-blocking stream socket, or -1 with `err`
// set. A host that is not a loopback address is refused with EPERM; names
// other than "localhost" are not looked up.
int connectTcpLoopback(const std::string& host, int port, int& err);
int connectUnix(const std::string& path, int& err);

}  // namespace platform

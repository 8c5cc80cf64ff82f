// What a line name (NOVRADEX_LINE, NOVRADEX_COMn) asks for.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct LineAddress {
  enum class Kind { kInvalid, kDevice, kStdio, kFd, kTcp, kUnix };
  Kind kind = Kind::kInvalid;
  std::string path;  // device or unix socket path
  std::string host;  // tcp host, "127.0.0.1" when only a port is given
  int port = 0;      // tcp port 1..65535
  int fd = -1;       // fd:N
};

// "stdio", "fd:N", "tcp:PORT", "tcp:HOST:PORT", "unix:PATH"; anything else
// names a device. Malformed numbers give kInvalid.
LineAddress parseLineAddress(std::string_view text);

}  // namespace platform

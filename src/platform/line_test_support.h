// Helpers for the line tests: waiting for a descriptor (bounded, so a broken
// line fails the test instead of hanging it) and reading what arrived.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "platform/caller_line.h"

namespace platform::testing {

// A byte string written as numbers: telnet commands and other binary input.
inline std::string bytesOf(std::initializer_list<int> bytes) {
  std::string s;
  for (int x : bytes) s.push_back(static_cast<char>(x));
  return s;
}

inline bool waitReadable(int fd, int ms = 5000) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// Reads from `fd` until `n` bytes came or nothing more arrives.
inline std::string readBytes(int fd, std::size_t n) {
  std::string got;
  char buf[256];
  while (got.size() < n && waitReadable(fd)) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

// Reads from the line until `n` bytes came or nothing more arrives.
inline std::string receive(CallerLine& line, std::size_t n) {
  std::string got;
  while (got.size() < n) {
    while (got.size() < n && line.bytesWaiting()) got.push_back(static_cast<char>(line.readByte()));
    if (got.size() >= n || line.pollFd() < 0 || !waitReadable(line.pollFd())) break;
    if (!line.bytesWaiting() && line.carrierLost()) break;
  }
  return got;
}

inline void writeAll(int fd, const std::string& bytes) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (w <= 0) return;
    off += static_cast<std::size_t>(w);
  }
}

}  // namespace platform::testing

#include "testing/telnet_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace novra_testing {

namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254, kNop = 241;

// The receive side of the client: data bytes out of the server's stream.
struct Undo {
  enum { kData, kIacSeen, kOption, kSub, kSubIac } state = kData;

  void feed(const char* p, std::size_t n, std::string& out) {
    for (std::size_t i = 0; i < n; ++i) step(static_cast<unsigned char>(p[i]), out);
  }

  void step(unsigned char c, std::string& out) {
    switch (state) {
      case kData:
        if (c == kIac) {
          state = kIacSeen;
        } else {
          out.push_back(static_cast<char>(c));
        }
        return;
      case kIacSeen:
        if (c == kIac) out.push_back(static_cast<char>(c));
        state = c == kSb ? kSub : (c >= kWill && c <= kDont) ? kOption : kData;
        return;
      case kOption:
        state = kData;
        return;
      case kSub:
        if (c == kIac) state = kSubIac;
        return;
      case kSubIac:
        state = c == kSe ? kData : kSub;
        return;
    }
  }
};

// A socket, or a pty's master (a host's end of a door on a pty).
bool sendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TelnetClientRun relayAsTelnetClient(int lineFd, int programFd, std::size_t nopEvery,
                                    std::chrono::milliseconds upTo) {
  TelnetClientRun run;
  const auto deadline = std::chrono::steady_clock::now() + upTo;
  Undo undo;
  std::size_t sinceNop = 0;
  char buf[4096];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return run;
    pollfd p[2] = {{lineFd, POLLIN, 0}, {programFd, POLLIN, 0}};
    if (::poll(p, 2, static_cast<int>(left)) < 0 && errno != EINTR) return run;
    if (p[1].revents != 0) {
      const ssize_t n = ::read(programFd, buf, sizeof buf);
      if (n <= 0) break;
      std::string out;
      for (ssize_t i = 0; i < n; ++i) {
        out.push_back(buf[i]);
        if (static_cast<unsigned char>(buf[i]) == kIac) out.push_back(buf[i]);
        if (nopEvery > 0 && ++sinceNop >= nopEvery) {
          out += std::string{static_cast<char>(kIac), static_cast<char>(kNop)};
          sinceNop = 0;
        }
      }
      if (!sendAll(lineFd, out)) return run;
    }
    if (p[0].revents != 0) {
      const ssize_t n = ::read(lineFd, buf, sizeof buf);
      if (n <= 0) return run;
      std::string data;
      undo.feed(buf, static_cast<std::size_t>(n), data);
      if (!sendAll(programFd, data)) {
        run.afterEnd.append(buf, static_cast<std::size_t>(n));
        break;
      }
    }
  }
  run.programEnded = true;
  // What the server sent meanwhile is for whoever reads the line next.
  pollfd p{lineFd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0) {
    const ssize_t n = ::read(lineFd, buf, sizeof buf);
    if (n <= 0) break;
    run.afterEnd.append(buf, static_cast<std::size_t>(n));
  }
  return run;
}

}  // namespace novra_testing

#include "testing/line_peer.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "testing/vt_screen.h"

namespace novra_testing {

void LinePeer::send(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(writeFd >= 0 ? writeFd : fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

int LinePeer::openSocketPair() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  fd = sv[1];
  return sv[0];
}

int LinePeer::openPacketPair() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  fd = sv[1];
  return sv[0];
}

void LinePeer::answerPrompts() {
  if (!answerPauses) return;
  for (;;) {
    const std::size_t probe = seen.find("\x1b[6n", handled_);
    const std::size_t pause = seen.find("Press (Enter) to continue", handled_);
    const std::size_t next = std::min(probe, pause);
    if (next == std::string::npos) return;
    send(next == probe ? "\x1b[1;1R" : "\r");
    handled_ = next + 4;
  }
}

bool LinePeer::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds upTo) {
  const auto deadline = Clock::now() + upTo;
  while (Clock::now() < deadline) {
    answerPrompts();
    if (done()) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      char buf[65536];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<std::size_t>(n));
      readEnds.push_back(seen.size());
    }
  }
  return false;
}

bool LinePeer::waitFor(const std::string& text, std::size_t from, std::chrono::milliseconds upTo) {
  return waitUntil([&] { return seen.find(text, from) != std::string::npos; }, upTo);
}

bool LinePeer::waitForScreen(const std::string& text, std::chrono::milliseconds upTo) {
  return waitUntil(
      [&] {
        VtScreen vt(25, 80);
        vt.feed(seen);
        return vt.screenText().find(text) != std::string::npos;
      },
      upTo);
}

bool LinePeer::waitUntilTaken(std::chrono::milliseconds upTo) {
  return waitUntil(
      [&] {
        int queued = 0;
        return ::ioctl(writeFd >= 0 ? writeFd : fd, SIOCOUTQ, &queued) == 0 && queued == 0;
      },
      upTo);
}

bool LinePeer::typeFirst(const std::string& key) {
  const std::size_t at = seen.size();
  send(key);
  return waitFor(key, at);
}

bool LinePeer::pressEsc() {
  send("\x1b");
  if (!waitUntilTaken()) return false;
  std::this_thread::sleep_for(kBeyondTheEscWait);
  return true;
}

void LinePeer::answer(const std::string& text) { send(text + "\r"); }

void LinePeer::pressEnter() {
  const std::size_t at = seen.size();
  send("\r");
  waitUntil([&] { return seen.size() > at; });
}

}  // namespace novra_testing

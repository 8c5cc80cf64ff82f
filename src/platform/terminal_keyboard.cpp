#include "platform/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace platform {
namespace {

std::int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int TerminalKeyboard::poll() {
  if (!decoder_.hasKey() && !gone_ && fd_ >= 0) {
    // Asked first so that a read can never block, whatever mode the
    // terminal is in.
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, 0);
    if (ready > 0 && (p.revents & POLLIN) != 0) {
      char buf[256];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0)
        decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), nowMillis());
      else if ((n == 0 && (p.revents & POLLHUP) != 0) || (n < 0 && errno != EINTR && errno != EAGAIN))
        gone_ = true;
    } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      gone_ = true;
    }
  }
  return decoder_.next(nowMillis());
}

int TerminalKeyboard::pollOften() {
  // A key half decoded (a lone Esc) is asked for every time: time alone
  // makes it a key.
  if (!decoder_.hasKey() && !decoder_.holding() && quiet_.holds()) return key::None;
  const int k = poll();
  if (k == key::None && !decoder_.holding()) quiet_.take();
  return k;
}

}  // namespace platform

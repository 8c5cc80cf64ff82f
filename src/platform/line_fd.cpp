#include "platform/line_fd.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/clock.h"
#include "platform/inherited_socket.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace platform {

namespace {

// Unread input kept beyond this stays in the kernel, where flow control
// holds the caller back.
constexpr std::size_t kInputCapacity = 64 * 1024;
// Output that cannot move for this long (flow control held, a peer that
// stopped reading) is given up, so the door never hangs on a write; sooner
// when the session's deadline comes first.
constexpr int kWriteSliceMs = 100;
constexpr int kMaxStalledSlices = 600;

bool hangupErrno(int e) {
  return e != EAGAIN && e != EWOULDBLOCK && e != EINTR;
}

}  // namespace

FdLine::FdLine(int inFd, int outFd, CarrierSource carrier, int handoffFd, std::function<void()> release)
    : in_(inFd),
      out_(outFd),
      carrier_(carrier),
      handoff_(handoffFd),
      release_(std::move(release)),
      input_(kInputCapacity) {
  outIsSocket_ = isInheritedSocket(out_);
  if (carrier_ == CarrierSource::kDevice) {
    int bits = 0;
    modemLines_ = ioctl(in_, TIOCMGET, &bits) == 0;
  }
  watchLine();
  hookId_ = addRestoreHook([this] { close(); });
}

void FdLine::watchLine() {
  watch_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (watch_ < 0) return;
  epoll_event in{};
  in.events = EPOLLIN | EPOLLRDHUP;
  in.data.fd = in_;
  epoll_event out{};  // errors and hang-ups are always reported
  out.data.fd = out_;
  const bool watched = ::epoll_ctl(watch_, EPOLL_CTL_ADD, in_, &in) == 0 &&
                       (out_ == in_ || ::epoll_ctl(watch_, EPOLL_CTL_ADD, out_, &out) == 0);
  if (!watched) {  // a regular file or /dev/null: poll() on every look
    ::close(watch_);
    watch_ = -1;
  }
}

bool FdLine::quiet() const {
  if (watch_ < 0) return false;
  epoll_event ev[2];
  return ::epoll_wait(watch_, ev, 2, 0) == 0;
}

FdLine::~FdLine() { close(); }

bool FdLine::outputGone(short revents) const {
  return (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
}

int FdLine::roomWait(int stalledSlices) const {
  if (stalledSlices > kMaxStalledSlices) return 0;
  if (!outputDeadline_) return kWriteSliceMs;
  const std::int64_t left = outputDeadline_().count();
  return left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, kWriteSliceMs));
}

bool FdLine::readAvailable() {
  const std::span<char> room = input_.freeRoom();
  if (room.empty()) return false;
  ssize_t r = ::read(in_, room.data(), room.size());
  if (r > 0) {
    input_.commit(static_cast<std::size_t>(r));
    return true;
  }
  if (r == 0 || hangupErrno(errno)) lost_ = true;
  return false;
}

void FdLine::pump() {
  if (lost_ || closed_ || quiet()) return;
  pollfd p[2] = {{in_, POLLIN, 0}, {out_, 0, 0}};
  nfds_t n = out_ != in_ ? 2 : 1;
  if (::poll(p, n, 0) <= 0) return;
  if (p[0].revents & POLLIN) {
    readAvailable();
  } else if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    lost_ = true;
  }
  if (n == 2 && outputGone(p[1].revents)) lost_ = true;
}

bool FdLine::modemCarrierLow() {
  if (carrier_ != CarrierSource::kDevice || !modemLines_) return false;
  int bits = 0;
  if (ioctl(in_, TIOCMGET, &bits) != 0) return false;
  return (bits & TIOCM_CAR) == 0;
}

bool FdLine::carrierLost() { return carrierLostUnless(lookStillHolds()); }

bool FdLine::carrierLostUnless(bool held) {
  if (closed_) return false;
  if (lost_) return true;
  if (carrier_ == CarrierSource::kStream && hangupReceived()) lost_ = true;
  if (lost_) return true;
  if (held) return false;
  // A hang-up shows behind what was received before it; while that is still
  // unread there is no need to look (nor room to read).
  if (input_.empty()) pump();
  if (!lost_ && modemCarrierLow()) lost_ = true;
  return lost_;
}

bool FdLine::lookStillHolds() const { return lookStamp_.holds(); }

bool FdLine::bytesWaiting() {
  if (closed_) return false;
  if (!input_.empty()) return true;
  pump();
  return !input_.empty();
}

LineLook FdLine::look() {
  const bool held = lookStillHolds();  // one reading of the clock for both
  const bool lost = carrierLostUnless(held);  // looks at the descriptor when nothing is held
  if (!held) lookStamp_.take();  // a lost or closed line never asks again: carrierLost says so first
  return LineLook{lost, !closed_ && !input_.empty()};
}

int FdLine::readByte() {
  if (!bytesWaiting()) return -1;
  return input_.pop();
}

void FdLine::flushInput() {
  input_.clear();
  if (closed_ || lost_) return;
  // What the kernel holds counts as received too; bounded, as a caller may
  // keep sending.
  for (int i = 0; i < 64; ++i) {
    pollfd p{in_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    if (!readAvailable()) break;
    input_.clear();
  }
}

void FdLine::write(std::string_view bytes) {
  std::size_t off = 0;
  int stalled = 0;
  while (off < bytes.size() && !closed_ && !lost_) {
    const char* data = bytes.data() + off;
    std::size_t len = bytes.size() - off;
    ssize_t w = outIsSocket_ ? ::send(out_, data, len, MSG_NOSIGNAL) : ::write(out_, data, len);
    if (w > 0) {
      off += static_cast<std::size_t>(w);
      stalled = 0;
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const int wait = roomWait(++stalled);
      if (wait == 0 || terminateRequested()) return;
      pollfd p{out_, POLLOUT, 0};
      ::poll(&p, 1, wait);
      lookStamp_.forget();  // a wait: the next look asks the kernel again
      if (outputGone(p.revents) && !(p.revents & POLLOUT)) lost_ = true;
      if (carrier_ == CarrierSource::kStream && hangupReceived()) lost_ = true;
      if (modemCarrierLow()) lost_ = true;
      continue;
    }
    lost_ = true;  // EPIPE, EIO, ECONNRESET, or a write that takes nothing
  }
}

void FdLine::close() {
  if (closed_) return;
  closed_ = true;
  removeRestoreHook(hookId_);
  if (watch_ >= 0) ::close(watch_);
  watch_ = -1;
  input_.clear();
  if (release_) {
    auto release = std::move(release_);
    release_ = nullptr;
    release();
  }
}

}  // namespace platform

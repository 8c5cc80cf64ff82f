#include "platform/line_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string_view>

#include "platform/signals.h"
#include "platform/telnet_filter.h"

namespace platform {

namespace {

constexpr std::size_t kChunk = 4096;

// A line descriptor made non-blocking for the relay and given back as found.
class NonBlocking {
 public:
  explicit NonBlocking(int fd) : fd_(fd), flags_(fd >= 0 ? ::fcntl(fd, F_GETFL) : -1) {
    if (changed()) ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlocking() {
    if (changed()) ::fcntl(fd_, F_SETFL, flags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  bool changed() const { return flags_ >= 0 && (flags_ & O_NONBLOCK) == 0; }
  int fd_;
  int flags_;
};

// Bytes on their way to one side.
struct Pending {
  std::string bytes;
  std::size_t head = 0;
  std::size_t size() const { return bytes.size() - head; }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return std::string_view(bytes).substr(head); }
  void consume(std::size_t n) {
    head += n;
    if (head == bytes.size()) {
      bytes.clear();
      head = 0;
    }
  }
};

enum class Io { kMoved, kNotNow, kClosed };

// One read without waiting; the bytes are appended to `into`.
Io readSome(int fd, std::string& into) {
  char buf[kChunk];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n > 0) {
    into.append(buf, static_cast<std::size_t>(n));
    return Io::kMoved;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Io::kNotNow;
  return Io::kClosed;  // end of input, reset, or an error
}

// One write without waiting, and without SIGPIPE on a socket whose far end
// is gone.
Io writeSome(int fd, Pending& from) {
  const std::string_view v = from.view();
  ssize_t n = ::send(fd, v.data(), v.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0 && errno == ENOTSOCK) n = ::write(fd, v.data(), v.size());
  if (n >= 0) {
    from.consume(static_cast<std::size_t>(n));
    return Io::kMoved;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Io::kNotNow;
  return Io::kClosed;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A poll entry only for what is wanted now: an entry with no events would
// still report a hang-up at once, again and again.
pollfd entry(int fd, short events) { return pollfd{events != 0 ? fd : -1, events, 0}; }

bool ready(const pollfd& p) { return p.fd >= 0 && p.revents != 0; }

// The call is over by signal: the host hung up (ENiGMA½ signals the door's
// own process and keeps the line open) or ends the door.
bool endedBySignal(const RelayLine& line) {
  return terminateRequested() || (line.hangupSignal && hangupReceived());
}

// A device whose modem lines say the carrier has dropped (one without
// modem lines, a pty say, tells by hanging up instead).
bool carrierDropped(const RelayLine& line) {
  int bits = 0;
  return line.watchCarrier && ::ioctl(line.in, TIOCMGET, &bits) == 0 && (bits & TIOCM_CAR) == 0;
}
constexpr int kCarrierLookMs = 500;

// Bytes the caller sent, on their way to the program.
void fromCaller(const RelayLine& line, TelnetDecoder& decoder, const std::string& chunk, std::string& into) {
  if (line.telnet) {
    decoder.feed(chunk, into);
  } else {
    into += chunk;
  }
}

std::string toCaller(const RelayLine& line, const std::string& chunk) {
  return line.telnet ? telnetEscape(chunk) : chunk;
}

}  // namespace

LineRelay::LineRelay() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return;
  doorEnd_ = sv[0];
  programEnd_ = sv[1];
  ::fcntl(doorEnd_, F_SETFL, ::fcntl(doorEnd_, F_GETFL) | O_NONBLOCK);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return;
  outputRead_ = out[0];
  outputWrite_ = out[1];
  ::fcntl(outputRead_, F_SETFL, ::fcntl(outputRead_, F_GETFL) | O_NONBLOCK);
}

LineRelay::~LineRelay() {
  closeFd(doorEnd_);
  closeFd(programEnd_);
  closeFd(outputRead_);
  closeFd(outputWrite_);
}

// What the program has said so far, a bounded amount at a time.
void LineRelay::passOutput(const Shown& shown) {
  if (outputRead_ < 0) return;
  std::string chunk;
  if (readSome(outputRead_, chunk) == Io::kClosed) closeFd(outputRead_);
  if (!chunk.empty() && shown) shown(chunk);
}

RelayEnd LineRelay::run(const RelayLine& line, int ended, const Shown& shown) {
  if (doorEnd_ < 0) return RelayEnd::kNoRelay;
  closeFd(programEnd_);  // the program holds its own copy; its end is seen when all are gone
  closeFd(outputWrite_);
  const NonBlocking inFlags(line.in);
  const NonBlocking outFlags(line.out);
  TelnetDecoder decoder;
  Pending toProgram, toLine;
  std::string chunk;
  bool callerGone = false;
  bool programDone = false;

  while (!callerGone && !programDone) {
    if (endedBySignal(line) || carrierDropped(line)) {
      callerGone = true;
      break;
    }
    pollfd p[7] = {
        entry(line.in, toProgram.size() < kRelayHeldMax ? POLLIN : 0),
        entry(line.out, toLine.empty() ? 0 : POLLOUT),
        entry(doorEnd_, toLine.size() < kRelayHeldMax ? POLLIN : 0),
        entry(doorEnd_, toProgram.empty() ? 0 : POLLOUT),
        entry(ended, POLLIN),
        entry(signalWakeFd(), POLLIN),
        entry(outputRead_, POLLIN),
    };
    if (::poll(p, 7, line.watchCarrier ? kCarrierLookMs : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready(p[0])) {
      chunk.clear();
      const Io r = readSome(line.in, chunk);
      if (r == Io::kClosed) callerGone = true;
      fromCaller(line, decoder, chunk, toProgram.bytes);
    }
    if (ready(p[2])) {
      chunk.clear();
      const Io r = readSome(doorEnd_, chunk);
      if (r == Io::kClosed) programDone = true;
      toLine.bytes += toCaller(line, chunk);
    }
    if (ready(p[1]) && writeSome(line.out, toLine) == Io::kClosed) callerGone = true;
    if (ready(p[3]) && writeSome(doorEnd_, toProgram) == Io::kClosed) programDone = true;
    if (ready(p[4])) programDone = true;
    if (ready(p[5])) drainSignalWakes();  // the flags stay set for the door
    if (ready(p[6])) passOutput(shown);
  }
  passOutput(shown);

  if (callerGone) {
    // The caller's last bytes (a row of Ctrl-X, say) still reach the
    // program; then it finds its line at an end, as on a hang-up. A
    // program that ignores its line is the runner's to end.
    if (!toProgram.empty()) writeSome(doorEnd_, toProgram);
    closeFd(doorEnd_);
    return RelayEnd::kCallerGone;
  }

  // The program's last words (the end of a protocol) go out to the caller,
  // for a bounded time; what the caller sends from now on is the door's.
  if (!toProgram.empty()) writeSome(doorEnd_, toProgram);
  const auto deadline = std::chrono::steady_clock::now() + kRelayDrainTime;
  bool programHasMore = true;
  for (;;) {
    while (programHasMore && toLine.size() < kRelayHeldMax) {
      chunk.clear();
      if (readSome(doorEnd_, chunk) != Io::kMoved) programHasMore = false;
      toLine.bytes += toCaller(line, chunk);
    }
    if (toLine.empty() && !programHasMore) break;
    if (endedBySignal(line)) break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd o{line.out, POLLOUT, 0};
    const int n = ::poll(&o, 1, static_cast<int>(left));
    if (n < 0 && errno != EINTR) break;
    if (n > 0 && writeSome(line.out, toLine) == Io::kClosed) break;
  }
  closeFd(doorEnd_);
  // A program that let go of its line may still be at work; a hang-up
  // meanwhile ends the call, and the program with it.
  while (ended >= 0) {
    if (endedBySignal(line)) return RelayEnd::kCallerGone;
    pollfd w[3] = {entry(ended, POLLIN), entry(signalWakeFd(), POLLIN), entry(outputRead_, POLLIN)};
    if (::poll(w, 3, -1) < 0 && errno != EINTR) break;
    if (ready(w[2])) passOutput(shown);
    if (ready(w[0])) break;
    if (ready(w[1])) drainSignalWakes();
  }
  passOutput(shown);
  return RelayEnd::kProgramEnded;
}

}  // namespace platform

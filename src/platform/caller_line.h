// The caller's line: the serial kit's operations over whatever connects the
// caller on Linux (a tty device, the door's stdio, an inherited socket, a
// loopback socket). The door reaches the caller only through CallerLine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Both answers of one look at the line.
struct LineLook {
  bool lost = false;     // carrierLost()
  bool waiting = false;  // bytesWaiting()
};

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // True once the caller is gone (DCD low, hang-up, end of input, reset).
  virtual bool carrierLost() = 0;
  virtual bool bytesWaiting() = 0;
  // carrierLost() and then bytesWaiting(), for the check between lines of
  // output; a line that can answer both from one look at its descriptor
  // does.
  virtual LineLook look() {
    const bool lost = carrierLost();
    return LineLook{lost, bytesWaiting()};
  }
  // The next received byte 0..255, or -1 when none is waiting.
  virtual int readByte() = 0;
  // Sends every byte, holding back while flow control says so; gives up
  // quietly once the carrier is lost.
  virtual void write(std::string_view bytes) = 0;
  // Sends at once whatever the line holds back of earlier writes (a
  // transmit buffer's bytes); a line that holds nothing back has nothing to
  // do. heldOutput() is the number of such bytes.
  virtual void flushOutput() {}
  virtual std::size_t heldOutput() const { return 0; }
  virtual void flushInput() = 0;
  // Gives the line back with the settings found at open; the caller stays
  // connected. Safe to call twice.
  virtual void close() = 0;
  // Descriptor to poll for input and hang-up, -1 when none.
  virtual int pollFd() const { return -1; }
  // Bytes already taken from the descriptor that no read has looked at
  // yet (a telnet line decodes a bounded number per look): a wait must not
  // sleep on pollFd() while there are some, for it would not wake.
  virtual bool holdsInput() const { return false; }
  // The descriptor that carries the call and stays open across close(), for
  // handing the call to a transfer program (RunOptions::inheritFds): the
  // inherited or connected socket of fd:N, tcp: and unix: lines, 0 for
  // stdio (whose output is 1); -1 for a device, which the program opens by
  // name, and for lines without one.
  virtual int connectionFd() const { return -1; }
  // The rows of the caller's window as the line's protocol last reported
  // them (a telnet client's NAWS); 0 when it has not.
  virtual int terminalRows() const { return 0; }
};

// What the door asks for when it opens the caller's line.
struct LineRequest {
  // "/dev/ttyS0", "stdio", "fd:3", "tcp:2323", "tcp:127.0.0.1:2323", "unix:/path"
  std::string lineName;
  int flowControl = 2;  // 0 none, 1 XON/XOFF, 2 CTS/RTS, 3 both
  bool telnet = false;  // NOVRADEX_TELNET=1
  bool utf8 = false;    // NOVRADEX_CHARSET=utf8
};

// 0x1954 is the FOSSIL driver's "ready" answer; openers return it on success.
inline constexpr int kLineReady = 0x1954;

struct LineOpenResult {
  std::unique_ptr<CallerLine> line;  // null on failure
  int answer = 0;                    // kLineReady, or a non-zero error number
};

class LineOpener {
 public:
  virtual ~LineOpener() = default;
  virtual LineOpenResult open(const LineRequest& request) = 0;
};

// Opens the real backends named by LineRequest::lineName.
class SystemLineOpener final : public LineOpener {
 public:
  LineOpenResult open(const LineRequest& request) override;
};

}  // namespace platform

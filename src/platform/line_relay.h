// A transfer program never owns the caller's line: it gets one end of a
// socket pair of its own, and the door passes the bytes between the pair
// and the line. What the program does to its line (sz flushes it the moment
// it has written its last bytes) then touches only the pair, never bytes
// already on their way to the caller. On a telnet line the program speaks
// plain bytes while the caller's telnet client sees every 255 doubled and
// its commands never reach the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Where the line is: one descriptor for both ways (a socket) or two (stdio).
struct RelayLine {
  int in = -1;
  int out = -1;
  bool telnet = true;          // false: the bytes pass unchanged both ways
  bool hangupSignal = false;   // SIGHUP says the caller is gone (a stream line)
  bool watchCarrier = false;   // a device: DCD low, where it has modem lines, says so
};

enum class RelayEnd {
  kProgramEnded,  // the program ended (or closed its end); its last output was passed on
  kCallerGone,    // the line hung up or failed, or a hang-up or termination signal
                  // came; the program was given end of input and is not waited for
  kNoRelay,       // no socket pair could be made
};

class LineRelay {
 public:
  // Makes the socket pair; programFd() is -1 when that failed.
  LineRelay();
  ~LineRelay();
  LineRelay(const LineRelay&) = delete;
  LineRelay& operator=(const LineRelay&) = delete;

  // The end the program gets as its line (close-on-exec: hand it on with
  // RunOptions::inheritFds).
  int programFd() const { return programEnd_; }
  // Where the program's own messages go (its standard output and error,
  // RunOptions::outputFd): never to the caller's line. -1 when no pipe
  // could be made.
  int outputFd() const { return outputWrite_; }
  // Takes those messages as they come.
  using Shown = std::function<void(std::string_view)>;

  // Passes bytes both ways until the program is done, without ever waiting
  // for one side while the other has something to give. `ended` polls
  // readable once the program has ended (-1: the end of its socket tells).
  // Call it once the program has been started: the door's copy of the
  // program's end is closed first. The line's descriptors are left with
  // the status flags they had.
  RelayEnd run(const RelayLine& line, int ended, const Shown& shown = {});

 private:
  void passOutput(const Shown& shown);
  int doorEnd_ = -1;
  int programEnd_ = -1;
  int outputRead_ = -1;
  int outputWrite_ = -1;
};

// Bounds of the relay: bytes held on their way in either direction, and
// how long the program's last output may wait for the line at its end.
inline constexpr std::size_t kRelayHeldMax = 16384;
inline constexpr std::chrono::milliseconds kRelayDrainTime{5000};

}  // namespace platform

// Test support: the common core of the BBS host imitations (enigma_host,
// synchronet_host). A host is a process of its own, as a BBS is: it starts
// the door, carries bytes between the caller's telnet connection and the
// door's line, changing them the way that BBS does, and acts on the
// caller's hang-up the way that BBS does. The test holds the caller's end
// of the connection and plays a telnet client there.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/line_peer.h"

namespace novra_testing {

// One call of a door through a host.
struct HostedCall {
  pid_t host = -1;  // ends when the door has ended, with the door's exit status
  pid_t door = -1;  // the door's own process, a child of the host
  LinePeer caller;  // the test's end of the caller's telnet connection (a socket)

  HostedCall() = default;
  HostedCall(const HostedCall&) = delete;
  HostedCall& operator=(const HostedCall&) = delete;
  // A call left half-way hangs up and waits for the host.
  ~HostedCall();
  // The caller hangs up.
  void hangUp();
  // The host's exit status once the door has ended (finishChild's), reading
  // the caller's connection meanwhile so that nothing can hold the door up.
  int end();
};

// A signal the host sends the door some time after the caller hung up.
struct TimedSignal {
  std::chrono::milliseconds after;
  int signal;
};

// What the host process runs. Descriptors are the host's own.
struct HostLoop {
  int caller = -1;    // the host's end of the caller's connection
  int doorLine = -1;  // the door's line as the host holds it (pty master, socket); -1 until connected
  int listener = -1;  // a loopback port the door connects to, giving doorLine
  int discard = -1;   // read and dropped (the pty of a door that talks on a socket)
  pid_t door = -1;
  // What the host does to the bytes on their way.
  std::function<std::string(std::string_view)> toCaller;
  std::function<std::string(std::string_view)> toDoor;
  // After the caller's hang-up: the signals to the door's process (only
  // while it runs), and whether the door's line is closed at once.
  std::vector<TimedSignal> onHangUp;
  bool closeLineOnHangUp = false;
  // The door closed its line (a socket): the signal the host answers with, 0 none.
  int onLineClosed = 0;
};

// Runs the loop until the door has ended, then exits the host process with
// the door's exit status (128 + the signal that ended it).
[[noreturn]] void runHost(HostLoop& loop);

// Forks the host with a new caller's connection. `start` runs in the host
// process with the host's end of it: it sets up the door's line, starts
// the door and returns the loop (door -1 when it could not). False when
// the door did not start.
bool startHost(HostedCall& call, const std::function<HostLoop(int callerEnd)>& start);

// In a host: starts `argv` (argv[0] looked up on PATH when it has no
// slash) with `env` as its whole environment, in `workDir`, after `setup`
// (descriptors, terminal) has run in the child.
pid_t spawnDoor(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& workDir,
                const std::function<void()>& setup);

// In a host: a pty for the door with `settings` and a window of rows x
// cols; the master is close-on-exec. False when there is none.
bool openDoorPty(const termios& settings, int rows, int cols, int& master, int& slave);
// In the door's child: a session of its own with the pty `slave` as its
// controlling terminal.
void takeTerminal(int slave);

// The telnet server's side of the bytes: every 255 doubled toward the
// caller; commands taken out of what the caller sends (a doubled 255 is one
// data byte). Feed the caller's bytes in pieces as they come.
std::string doubledIac(std::string_view bytes);
class TelnetInput {
 public:
  std::string feed(std::string_view bytes);

 private:
  enum class State { kData, kIac, kOption, kSub, kSubIac } state_ = State::kData;
};

// The test's own environment without the door's variables, as a BBS
// started outside the test would pass it on ("NAME=value" words).
std::vector<std::string> hostEnvironment();

}  // namespace novra_testing

// Test support: a real program as a BBS starts it, in a session of its own
// with no terminal at all (or one it is given).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace novra_testing {

class LinePeer;

// How a child starts besides its words. Each of `env` is "NAME=value" to
// set or "NAME" to unset; NOVRADEX_LINE, NOVRADEX_LOCAL and PCBDOOR are
// unset unless given.
struct ChildSetup {
  int in = -1, out = -1, err = -1;  // standard streams; -1: /dev/null
  int line = -1;                    // inherited as descriptor 3 (NOVRADEX_LINE=fd:3)
  int terminal = -1;                // a pty slave: controlling terminal and all three streams
  std::string workDir;              // empty: the test's own
  std::vector<std::string> env;
  std::function<void()> beforeExec;  // runs in the child last (limits, signals)
};

// Starts `argv` (argv[0] a path) in a new session as `setup` says.
pid_t startChild(const std::vector<std::string>& argv, const ChildSetup& setup);
// startChild with only the standard streams and the environment.
pid_t startHeadless(const std::vector<std::string>& argv, int in, int out, int err,
                    const std::vector<std::string>& env = {});
// Waits for a child, killing it after 20 seconds so that a broken program
// cannot hang the suite: its exit status, 128 + the signal that ended it,
// or -1 when it had to be killed. `keepReading`, when given and open, is
// read meanwhile, so that a full terminal or line cannot hold the child up,
// and once more after the end for the last of what the child wrote.
int finishChild(pid_t pid, LinePeer* keepReading = nullptr);
// What a program left when it ran to its end: finishChild's status and
// its standard output and error.
struct HeadlessRun {
  int status = -1;
  std::string out, err;
};
// Runs `argv` as `setup` says, with standard output and error into pipes
// (small outputs: stdout is read to its end before stderr).
HeadlessRun runHeadless(const std::vector<std::string>& argv, ChildSetup setup = {});
// Everything `fd` gives up to its end (a non-blocking one: what waits now).
std::string readToEnd(int fd);
// In a child: becomes `argv` (argv[0] a path), or ends with 127.
[[noreturn]] void execProgram(const std::vector<std::string>& argv);
// `argv` with a Unix socket as its inherited line and NOVRADEX_TELNET=1,
// `caller` at the far end. The caller's writes give up after 20 seconds, so
// that a program that stops reading fails the test instead of hanging it.
// The program's process id, or -1 when the socket could not be made.
pid_t startOnTelnetSocket(const std::vector<std::string>& argv, LinePeer& caller);
// rz receiving into `dir`, with the line `fd` as its standard input and
// output, in a child; its process id. `otherEnd`, when not -1, is closed
// in the child first (the test's end of a socket pair).
pid_t startReceiver(int fd, const std::string& dir, int otherEnd = -1);
// Applies `env` as ChildSetup describes (in a child, before the exec).
void applyEnvironment(const std::vector<std::string>& env);

}  // namespace novra_testing

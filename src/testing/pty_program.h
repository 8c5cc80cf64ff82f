// Test support: a real program started as a sysop starts it from a shell,
// as the process of a new 80 x 25 pseudo-terminal (its controlling
// terminal) in a working directory. Every wait is limited to 20 seconds so
// that a broken program cannot hang the suite.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "testing/line_peer.h"

namespace novra_testing {

class PtyProgram {
 public:
  // `argv[0]` may be relative to `workDir` ("./novradex"). Each of `env` is
  // "NAME=value" to set or "NAME" to unset; TERM is xterm, and
  // NOVRADEX_LINE, NOVRADEX_LOCAL and PCBDOOR are unset unless given.
  PtyProgram(const std::vector<std::string>& argv, const std::string& workDir,
             const std::vector<std::string>& env = {});
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // The sysop's side of the terminal: what the program sent, and the keys.
  LinePeer& terminal() { return term_; }
  // The program's process, for a signal; -1 once finished.
  pid_t pid() const { return pid_; }
  // Reads until the program has closed the terminal, then reaps it; its
  // exit status, or -1 when it had to be killed.
  int finish();
  // The screen the program last drew before it gave the terminal back
  // (left the alternate screen), rows trimmed.
  std::string lastScreen() const;
  // The sysop's terminal as it reads after everything the program sent,
  // the program's exit included, rows trimmed.
  std::string screenAfterExit() const;

 private:
  pid_t pid_ = -1;
  LinePeer term_;
};

}  // namespace novra_testing

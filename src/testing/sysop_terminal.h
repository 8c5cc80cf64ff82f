// Test support: the sysop's terminal beside a door under test, a pty whose
// slave the door opens as NOVRADEX_LOCAL names it, read on the master as a
// line peer that leaves the pauses to the test.
#pragma once

#include <string>
#include <vector>

#include "testing/line_peer.h"
#include "testing/pty_pair.h"

namespace novra_testing {

struct SysopTerminal {
  PtyPair pty;
  LinePeer peer;

  SysopTerminal() {
    peer.fd = pty.master;
    peer.answerPauses = false;
  }
  bool opened() const { return pty.master >= 0; }
  // The door's environment for this terminal, then `more`.
  std::vector<std::string> env(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> all = {"NOVRADEX_LOCAL=" + pty.name, "TERM=xterm"};
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }
};

}  // namespace novra_testing

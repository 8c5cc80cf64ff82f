// Test support: a pseudo-terminal kept open on both sides, both ends
// close-on-exec. The test plays the far end on the master; a child gets the
// slave by name or as a descriptor; the master reads until the test closes
// it, not when the child goes.
#pragma once

#include <string>

namespace novra_testing {

struct PtyPair {
  int master = -1, slave = -1;
  std::string name;  // the slave's device

  // A window of `rows` x `cols`; 0 x 0 leaves it unset, as on a serial line.
  explicit PtyPair(int rows = 25, int cols = 80);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // The far end hangs up.
  void closeMaster();
};

}  // namespace novra_testing

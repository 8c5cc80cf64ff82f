// The built door called on an inherited socket, as a BBS hands it a telnet
// caller: the test plays the caller on the far end, which hangs up when
// the call goes out of scope.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"

namespace door::testing {

struct SocketCall {
  novra_testing::LinePeer caller;
  pid_t pid = -1;

  SocketCall(const BuiltDoor& door, const std::vector<std::string>& env) {
    novra_testing::ChildSetup setup;
    setup.line = caller.openSocketPair();
    EXPECT_GE(setup.line, 0);
    setup.env = env;
    pid = novra_testing::startChild(door.args(), setup);
    ::close(setup.line);
  }
  ~SocketCall() {
    if (caller.fd >= 0) ::close(caller.fd);
  }
  SocketCall(const SocketCall&) = delete;
  SocketCall& operator=(const SocketCall&) = delete;
};

}  // namespace door::testing

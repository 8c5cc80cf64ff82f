#include "platform/line_choice.h"

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace platform {
namespace {

TEST(LineChoice, WhichLineAComPortMeans) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    int comPort;
    std::string lineName;
    bool forced;  // NOVRADEX_LINE
    bool named;   // the sysop named the line (NOVRADEX_LINE or NOVRADEX_COMn)
  } cases[] = {
      {"COM1 by default", {}, 1, "/dev/ttyS0", false, false},
      {"COM4 by default", {}, 4, "/dev/ttyS3", false, false},
      {"COM0 is local", {}, 0, "", false, false},
      {"COM2 named", {{"NOVRADEX_COM2", "/dev/ttyUSB0"}}, 2, "/dev/ttyUSB0", false, true},
      {"another port's name does not apply", {{"NOVRADEX_COM2", "/dev/ttyUSB0"}}, 1, "/dev/ttyS0", false, false},
      {"empty name falls back", {{"NOVRADEX_COM1", ""}}, 1, "/dev/ttyS0", false, false},
      {"COM8 named", {{"NOVRADEX_COM8", "tcp:2323"}}, 8, "tcp:2323", false, true},
      {"NOVRADEX_LINE wins", {{"NOVRADEX_LINE", "stdio"}, {"NOVRADEX_COM1", "/dev/ttyUSB0"}}, 1, "stdio", true, true},
      {"NOVRADEX_LINE makes COM0 remote", {{"NOVRADEX_LINE", "fd:3"}}, 0, "fd:3", true, true},
      {"blank NOVRADEX_LINE is not set", {{"NOVRADEX_LINE", "  "}}, 0, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEnvironment env;
    env.vars = c.env;
    EXPECT_EQ(lineSpecFor(env, c.comPort), c.lineName);
    EXPECT_EQ(lineForcedByEnvironment(env), c.forced);
    EXPECT_EQ(lineNamedByEnvironment(env, c.comPort), c.named);
  }
}

TEST(LineChoice, TelnetAndCharsetSwitches) {
  struct Case {
    std::map<std::string, std::string> env;
    bool telnet;
    bool utf8;
  } cases[] = {
      {{}, false, false},
      {{{"NOVRADEX_TELNET", "1"}}, true, false},
      {{{"NOVRADEX_TELNET", "0"}}, false, false},
      {{{"NOVRADEX_CHARSET", "utf8"}}, false, true},
      {{{"NOVRADEX_CHARSET", "UTF-8"}}, false, true},
      {{{"NOVRADEX_CHARSET", "cp437"}}, false, false},
  };
  for (const auto& c : cases) {
    FakeEnvironment env;
    env.vars = c.env;
    LineRequest r = lineRequestFor(env, 2, 3);
    EXPECT_EQ(r.lineName, "/dev/ttyS1");
    EXPECT_EQ(r.flowControl, 3);
    EXPECT_EQ(r.telnet, c.telnet);
    EXPECT_EQ(r.utf8, c.utf8);
  }
}

}  // namespace
}  // namespace platform

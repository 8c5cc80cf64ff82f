#include "door/session/early_drop_file_line.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "door/session/config_file.h"
#include "testing/temp_dir.h"

namespace door {
namespace {

struct EarlyLineCase {
  const char* name;
  int bbsType;
  std::string door32;            // pcb/DOOR32.SYS, not written when empty
  std::vector<std::string> args;  // after the program; @ = the door directory
  std::string line;
};

class EarlyDropFileLine : public ::testing::TestWithParam<EarlyLineCase> {};

TEST_P(EarlyDropFileLine, IsTheDoor32LineOfTheCommandLinesFiles) {
  const EarlyLineCase& c = GetParam();
  novra_testing::TempDir dir;
  DoorConfig config;
  config.bbsType = c.bbsType;
  dir.write("NOVRADEX.CNF", formatConfig(config));
  dir.write("pcb/.keep", "");
  if (!c.door32.empty()) dir.write("pcb/door32.sys", c.door32);
  std::vector<std::string> args = c.args;
  for (std::string& a : args)
    if (a.rfind("@", 0) == 0) a = dir.path() + a.substr(1);
  EXPECT_EQ(dropFileLineBeforeStart(args, dir.file("novradex")), c.line);
}

const std::string kSocket = "2\r\n7\r\n38400\r\nBBS\r\n1\r\nA B\r\n\r\n10\r\n20\r\n1\r\n1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyDropFileLine,
    ::testing::Values(
        EarlyLineCase{"Door32Socket", 8, kSocket, {"NOVRADEX.CNF", "@/pcb"}, "fd:7"},
        EarlyLineCase{"AfterOptions", 8, kSocket, {"--telnet", "NOVRADEX.CNF", "@/pcb/"}, "fd:7"},
        EarlyLineCase{"Door32Local", 8, "0\r\n0\r\n", {"NOVRADEX.CNF", "@/pcb"}, ""},
        EarlyLineCase{"OtherType", 3, kSocket, {"NOVRADEX.CNF", "@/pcb"}, ""},
        EarlyLineCase{"NoDropFile", 8, "", {"NOVRADEX.CNF", "@/pcb"}, ""},
        EarlyLineCase{"NoConfiguration", 8, kSocket, {"OTHER.CNF", "@/pcb"}, ""},
        EarlyLineCase{"LocalMaintenance", 8, kSocket, {"/L"}, ""},
        EarlyLineCase{"Personalisation", 8, kSocket, {"NOVRADEX.CNF", "/REG"}, ""}),
    [](const ::testing::TestParamInfo<EarlyLineCase>& p) { return std::string(p.param.name); });

// WWIV on Linux writes comm type 0 with its caller's socket as the handle:
// the socket is the caller's line before the run starts too, so the door's
// terminal is not taken for the sysop's.
TEST(EarlyDropFileLine, WwivSocketOfCommTypeZero) {
  novra_testing::TempDir dir;
  DoorConfig config;
  config.bbsType = 8;
  dir.write("NOVRADEX.CNF", formatConfig(config));
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ASSERT_GT(pair[0], 2);
  const std::string fd = std::to_string(pair[0]);
  dir.write("temp/door32.sys", "0\n" + fd + "\n38400\nWWIV 5.9.0\n1\nA B\nA\n10\n3600\n1\n1\n");
  EXPECT_EQ(dropFileLineBeforeStart({"NOVRADEX.CNF", dir.path() + "/temp"}, dir.file("novradex")), "fd:" + fd);
  ::close(pair[0]);
  ::close(pair[1]);
}

}  // namespace
}  // namespace door

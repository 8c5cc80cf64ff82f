#include "door/session/early_drop_file_line.h"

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

}  // namespace
}  // namespace door

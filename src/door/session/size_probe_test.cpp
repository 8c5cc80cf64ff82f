#include "door/session/size_probe.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/io_test_rig.h"

namespace door {
namespace {

using testing::IoRig;

const std::string kProbe = "\x1b[6n\x1b[255;255H\x1b[6n";

struct ProbeCase {
  const char* name;
  std::string answer;  // what the terminal sends back
  int rows;            // probedRows afterwards
  std::string back;    // where the cursor is sent afterwards
};

const ProbeCase kCases[] = {
    {"FiftyRows", "\x1b[3;1R\x1b[50;80R", 50, "\x1b[3;1H"},
    {"TwentyRows", "\x1b[1;7R\x1b[20;132R", 20, "\x1b[1;7H"},
    {"AmongTypedKeys", "x\x1b[2;5Ry\x1b[25;80Rz", 25, "\x1b[2;5H"},
    // A terminal that does not move its cursor says where it stands.
    {"TheCursorDidNotMove", "\x1b[1;1R\x1b[1;1R", 0, "\x1b[1;1H"},
    {"OnlyOneAnswer", "\x1b[4;1R", 0, "\x1b[4;1H"},
    {"NoAnswer", "", 0, "\x1b[H"},
    {"GarbageOnly", std::string(5000, '['), 0, "\x1b[H"},
};

class SizeProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(SizeProbe, TakesTheRowsAndPutsTheCursorBack) {
  const ProbeCase& c = GetParam();
  IoRig rig;
  rig.s.ansiCapable = true;
  if (!c.answer.empty()) rig.caller.when(kProbe, c.answer);
  probeScreenSize(rig.door);
  EXPECT_EQ(rig.s.probedRows, c.rows);
  const std::string& sent = rig.caller.sent();
  ASSERT_EQ(sent.rfind(kProbe, 0), 0u) << sent;
  EXPECT_EQ(sent.substr(kProbe.size()), c.back);
  EXPECT_LT(rig.elapsedSeconds(), 1.1);  // about a second at most
}

INSTANTIATE_TEST_SUITE_P(Answers, SizeProbe, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Nothing is sent where the sequences would show or nothing is to learn.
TEST(SizeProbe, AsksOnlyAnAnsiCallerWhoseRowsAreNotKnown) {
  const struct {
    const char* name;
    bool ansi;
    int byHand, told;
  } cases[] = {{"not ANSI", false, 0, 0}, {"rows by hand", true, 30, 0}, {"told by telnet", true, 0, 40}};
  for (const auto& c : cases) {
    IoRig rig;
    rig.s.ansiCapable = c.ansi;
    rig.s.rowsByHand = c.byHand;
    rig.caller.reportRows(c.told);
    probeScreenSize(rig.door);
    EXPECT_EQ(rig.caller.sent(), "") << c.name;
    EXPECT_EQ(rig.s.probedRows, 0) << c.name;
  }
  IoRig local(true);
  local.s.ansiCapable = true;
  probeScreenSize(local.door);
  EXPECT_EQ(local.s.probedRows, 0);
}

}  // namespace
}  // namespace door

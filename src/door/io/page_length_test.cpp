#include "door/io/page_length.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/io_test_rig.h"
#include "door/io/output_channel.h"
#include "door/io/paging.h"

namespace door {
namespace {

using testing::IoRig;

TEST(PageLength, IsTheRowsLessTwoWithinTenAndTwoHundred) {
  const struct {
    int rows, page;
  } cases[] = {{0, 23}, {-5, 23}, {25, 23}, {50, 48}, {20, 18}, {12, 10}, {11, 10}, {1, 10}, {202, 200}, {1000, 200}};
  for (const auto& c : cases) EXPECT_EQ(pageLengthForRows(c.rows), c.page) << c.rows;
}

TEST(PageLength, RowsSettingIsAutoOrANumberOfRows) {
  const struct {
    const char* text;
    std::optional<int> rows;
  } cases[] = {{"", 0},      {"auto", 0},         {" AUTO ", 0},         {"50", 50},  {"9999", 9999},
               {"0", {}},    {"10000", {}},       {"-3", {}},            {"5x", {}},  {"autos", {}},
               {"4 0", {}}};
  for (const auto& c : cases) EXPECT_EQ(parseRowsSetting(c.text), c.rows) << c.text;
}

// The sysop's rows win over the terminal's; a window size the line reports
// wins over the start-up probe; a local session keeps the sysop's screen.
TEST(PageLength, TheRowsComeFromTheSysopThenTheLineThenTheProbe) {
  IoRig rig;
  EXPECT_EQ(callerPageLength(rig.door), 23);
  rig.s.probedRows = 30;
  EXPECT_EQ(callerPageLength(rig.door), 28);
  rig.caller.reportRows(50);
  EXPECT_EQ(callerPageLength(rig.door), 48);
  rig.s.rowsByHand = 20;
  EXPECT_EQ(callerPageLength(rig.door), 18);

  IoRig local(true);
  local.s.rowsByHand = 50;
  EXPECT_EQ(callerPageLength(local.door), 23);
}

// A window made smaller during a display: the page being shown keeps its
// length, the next page has the new one.
TEST(PageLength, ASizeChangeTakesEffectAtTheNextPage) {
  IoRig rig;
  const std::string more = "(60 min. left) (H)elp, More? ";
  rig.caller.when(more, "\r").when(more, "\r");
  rig.s.pagingOn = true;
  rig.s.lineCount = 0;
  rig.s.pageLength = callerPageLength(rig.door);
  for (int i = 1; i <= 40; ++i) {
    if (i == 10) rig.caller.reportRows(12);
    rig.s.lineText = "line " + std::to_string(i);
    printLine(rig.door);
  }
  const std::string& sent = rig.caller.sent();
  const std::size_t first = sent.find(more);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(sent.rfind("line 23\r\n", first), std::string::npos);
  EXPECT_EQ(sent.find("line 24", 0), sent.find("line 24", first));
  const std::size_t second = sent.find(more, first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(sent.find("line 33\r\n" + more), std::string::npos) << sent.substr(first);
}

}  // namespace
}  // namespace door

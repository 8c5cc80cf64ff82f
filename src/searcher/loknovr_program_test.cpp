// The built loknovr on a real terminal (tmux), and what its program file holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/personal_block.h"
#include "platform/files.h"
#include "searcher/fixed_texts.h"
#include "testing/tmux_pane.h"
#include "testing/temp_dir.h"

namespace {

std::string builtProgram() {
  const char* bin = std::getenv("NOVRA_BIN_DIR");
  return bin ? std::string(bin) + "/loknovr" : std::string();
}

std::string listing(int area, int n) {
  char line[128];
  std::snprintf(line, sizeof line, "%03d-555-%04d NY     City%-4d Some Sysop      P    HST     Board %d", area, n,
                n, n);
  return line;
}

std::string smallList(int listings) {
  std::string text = "Preamble\r\nPHONE        STATE  CITY\r\n";
  for (int i = 0; i < listings; ++i) text += listing(212, i) + "\r\n";
  return text + "-----\r\nE N D\r\n";
}

class LoknovrProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    program = builtProgram();
    if (program.empty() || !platform::fileExists(program)) GTEST_SKIP() << "NOVRA_BIN_DIR/loknovr not built";
    if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
    dir.write("NOVRA1.LST", smallList(25));
  }
  std::string program;
  novra_testing::TempDir dir;
};

TEST(LoknovrProgramFile, HoldsOneBlockAndNoPlainFixedTexts) {
  const std::string path = builtProgram();
  if (path.empty() || !platform::fileExists(path)) GTEST_SKIP() << "NOVRA_BIN_DIR/loknovr not built";
  std::string bytes;
  ASSERT_EQ(platform::readWholeFile(path, bytes), 0);
  EXPECT_TRUE(common::personal::findBlock(bytes));
  const auto texts = searcher::storedTexts();
  EXPECT_EQ(bytes.find(texts.title), std::string::npos);
  EXPECT_EQ(bytes.find(texts.defaultBanner), std::string::npos);
  EXPECT_NE(bytes.find(searcher::storedTitleBytes()), std::string::npos);
}

TEST_F(LoknovrProgram, SearchesPageByPageOnTwentyFiveRows) {
  novra_testing::TmuxPane pane(80, 25, {program, "novra1.lst"}, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  const auto texts = searcher::storedTexts();
  EXPECT_EQ(pane.row(4), std::string(27, ' ') + texts.defaultBanner);
  EXPECT_EQ(pane.row(25), texts.title.substr(0, texts.title.find_last_not_of(' ') + 1));
  pane.type("212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("More Y/n ?"));
  EXPECT_EQ(pane.row(3), listing(212, 0));
  EXPECT_EQ(pane.row(21), listing(212, 9));
  EXPECT_EQ(pane.row(23), "More Y/n ?");
  pane.type("n");
  ASSERT_TRUE(pane.waitFor("Enter an Area Code"));
  EXPECT_EQ(pane.row(23).substr(0, 8), "Enter an");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("LOKNOVR Finished..."));
}

TEST_F(LoknovrProgram, AShortListingLeavesNothingOfTheSearchingText) {
  dir.write("SHORT.LST", "Preamble\r\n212\r\n" + listing(212, 1) + "\r\n");
  novra_testing::TmuxPane pane(80, 25, {program, "short.lst"}, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  pane.type("212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(listing(212, 1)));
  ASSERT_TRUE(pane.waitFor("Enter an Area Code"));
  EXPECT_EQ(pane.row(3), "212");
  EXPECT_EQ(pane.row(5), listing(212, 1));
  EXPECT_EQ(pane.row(7).substr(0, 8), "Enter an");
}

TEST_F(LoknovrProgram, NineteenListingsAPageOnATallTerminalAndCtrlCEnds) {
  novra_testing::TmuxPane pane(80, 43, {program, "novra1.lst"}, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  EXPECT_EQ(pane.row(43).substr(0, 20), searcher::storedTexts().title.substr(0, 20));
  pane.type("ny");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("More Y/n ?"));
  EXPECT_EQ(pane.row(39), listing(212, 18));
  EXPECT_EQ(pane.row(41), "More Y/n ?");
  pane.press("C-c");
  ASSERT_TRUE(pane.waitFor("LOKNOVR Finished..."));
}

struct HeightCase {
  const char* name;
  int paneRows;
  const char* switches;
  int rows;  // the screen LOKNOVR draws: title on this row
};

// LOKNOVR takes its terminal's height: listings from row 3 to four rows
// above the bottom, More two above it, the title on the last row; /NO43
// keeps the classic 25 rows at most.
const HeightCase kHeights[] = {
    {"FiftyRows", 50, "", 50},
    {"TwentyRows", 20, "", 20},
    {"ThirtyRows", 30, "", 30},
    {"No43OnFiftyRowsKeepsTwentyFive", 50, "/NO43", 25},
};

class LoknovrHeights : public LoknovrProgram, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(LoknovrHeights, APageFillsTheTerminal) {
  const HeightCase& c = GetParam();
  dir.write("NOVRA1.LST", smallList(60));
  std::vector<std::string> argv = {program, "novra1.lst"};
  if (*c.switches != 0) argv.push_back(c.switches);
  novra_testing::TmuxPane pane(80, c.paneRows, argv, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  const auto& title = searcher::storedTexts().title;
  EXPECT_EQ(pane.row(c.rows), title.substr(0, title.find_last_not_of(' ') + 1));
  pane.type("212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("More Y/n ?"));
  const int perPage = (c.rows - 4 - 3) / 2 + 1;  // rows 3, 5, ... up to the page end
  EXPECT_EQ(pane.row(3), listing(212, 0));
  EXPECT_EQ(pane.row(3 + 2 * (perPage - 1)), listing(212, perPage - 1));
  EXPECT_NE(pane.row(3 + 2 * perPage), listing(212, perPage));
  EXPECT_EQ(pane.row(c.rows - 2), "More Y/n ?");
  pane.type("y");
  ASSERT_TRUE(pane.waitFor(listing(212, 2 * perPage - 1)));
  EXPECT_EQ(pane.row(3), listing(212, perPage));
  pane.type("n");
  ASSERT_TRUE(pane.waitFor("Enter an Area Code"));
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("LOKNOVR Finished..."));
}

INSTANTIATE_TEST_SUITE_P(LoknovrProgram, LoknovrHeights, ::testing::ValuesIn(kHeights),
                         [](const auto& p) { return std::string(p.param.name); });

// Text found in any case over many blocks, one listing across the end of
// the first block and one in the last line, as the whole-block search
// finds them.
TEST_F(LoknovrProgram, TextInAnyCaseIsFoundAcrossBlockEnds) {
  std::string text = "Preamble\r\nPHONE        STATE  CITY\r\n";
  std::vector<std::string> wanted;
  const char* names[] = {"Harbour Lights", "HARBOUR view", "old harbour"};
  std::size_t next = 0;
  for (int i = 0; text.size() < 20 * 16384; ++i) {
    std::string line = listing(305, i);
    // The line that holds the first block's end, and two more far on.
    const bool across = text.size() < 16384 && text.size() + line.size() + 2 > 16384;
    if (next < 3 && (across || (next > 0 && text.size() > 16384 * (5 * next + 3)))) {
      line = line.substr(0, 58) + names[next++];
      wanted.push_back(line);
    }
    text += line + "\r\n";
  }
  const std::string last = listing(919, 1).substr(0, 58) + "Harbour's End";
  text += last + "\r\n";
  wanted.push_back(last);
  ASSERT_EQ(wanted.size(), 4u);
  dir.write("BIG.LST", text);
  novra_testing::TmuxPane pane(80, 25, {program, "big.lst"}, dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  pane.type("harbour");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor(last));
  ASSERT_TRUE(pane.waitFor("Enter an Area Code"));
  for (std::size_t i = 0; i < wanted.size(); ++i) EXPECT_EQ(pane.row(3 + 2 * static_cast<int>(i)), wanted[i]);
  EXPECT_EQ(pane.row(11).substr(0, 8), "Enter an");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("LOKNOVR Finished..."));
}

TEST_F(LoknovrProgram, UsageAndAnAlteredTitleEndOnTheirMessages) {
  {
    novra_testing::TmuxPane pane(80, 25, {program}, dir.path());
    EXPECT_TRUE(pane.waitFor("Usage: LOKNOVR FILENAME.EXT [/NO43]"));
  }
  std::string bytes;
  ASSERT_EQ(platform::readWholeFile(program, bytes), 0);
  const auto at = bytes.find(searcher::storedTitleBytes());
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] = static_cast<char>(bytes[at + 3] ^ 0x01);
  const std::string altered = dir.write("loknovr", bytes);
  ASSERT_EQ(::chmod(altered.c_str(), 0755), 0);
  novra_testing::TmuxPane pane(80, 25, {altered, "novra1.lst"}, dir.path());
  EXPECT_TRUE(pane.waitFor("LOKNOVR has been altered"));
}

}  // namespace

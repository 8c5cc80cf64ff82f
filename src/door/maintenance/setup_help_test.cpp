// The setup help: the page file as read, the window over the form, the
// messages for a missing or foreign file, and the shipped NOVRAMNT.HLP.
#include "door/maintenance/setup_help.h"

#include <gtest/gtest.h>


#include "door/maintenance/maintenance_rig.h"
#include "testing/temp_dir.h"

namespace door::maintenance {
namespace {

using testing::attrRun;
namespace key = platform::key;

std::vector<std::string> numberedLines(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
  return lines;
}

struct HelpRig : testing::MaintenanceRig {
  novra_testing::TempDir dir;
  HelpFile help;
  void open(const std::string& bytes) {
    dir.write("NOVRAMNT.HLP", bytes);
    openHelpFile(help, dir.file("NOVRAMNT.HLP"));
  }
  // Shows page `page` with the keys given; true when Esc closed it.
  bool show(int page, std::initializer_list<int> ks, bool colour = true) {
    for (int k : ks) keys.push(k);
    return run([&] { showHelp(in, help, page, colour); });
  }
};

TEST(SetupHelpFile, OpensOnlyItsOwnVersion) {
  HelpRig rig;
  openHelpFile(rig.help, rig.dir.file("NOVRAMNT.HLP"));
  EXPECT_EQ(rig.help.state, HelpFile::State::NotFound);

  rig.open(encodeHelpFile({{"One"}}));
  EXPECT_EQ(rig.help.state, HelpFile::State::Open);

  std::string other = encodeHelpFile({{"One"}});
  other[0] = 50;
  rig.open(other);
  EXPECT_EQ(rig.help.state, HelpFile::State::WrongVersion);
  EXPECT_FALSE(rig.help.file.isOpen());

  rig.open("3");  // shorter than a version word
  EXPECT_EQ(rig.help.state, HelpFile::State::WrongVersion);
}

TEST(SetupHelpFile, PagesEndAtTheEndMarkAfterTwentyLinesOrAtTheFileEnd) {
  HelpRig rig;
  std::string bytes = encodeHelpFile({numberedLines(25), {"A", "B", "C"}});
  // Page 2: its third length byte becomes the end mark.
  const std::size_t page2 = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
  bytes[page2 + 4] = static_cast<char>(kHelpPageEnd);
  // Page 3 points past the end; page 4 into the last line, which is cut short.
  bytes[6] = static_cast<char>(0xff);
  bytes[7] = 0x7f;
  bytes += static_cast<char>(10);
  bytes += "abc";
  const std::size_t page4 = bytes.size() - 4;
  bytes[8] = static_cast<char>(page4 & 0xff);
  bytes[9] = static_cast<char>(page4 >> 8);
  rig.open(bytes);
  ASSERT_EQ(rig.help.state, HelpFile::State::Open);
  EXPECT_EQ(readHelpPage(rig.help, 1), numberedLines(20));
  EXPECT_EQ(readHelpPage(rig.help, 2), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(readHelpPage(rig.help, 3).empty());
  EXPECT_EQ(readHelpPage(rig.help, 4), (std::vector<std::string>{"abc"}));
}

TEST(SetupHelpWindow, ShowsThePageFramedUntilEscAndPutsTheScreenBack) {
  HelpRig rig;
  rig.open(encodeHelpFile({{}, numberedLines(20)}));
  rig.screen.clearAll(31);
  rig.screen.write(6, 3, "Name of this system              : ", 31);
  rig.screen.setCursor(6, 38);
  const auto before = rig.screen.save();

  // Enter and letters change nothing; the keys run out with the window up.
  EXPECT_FALSE(rig.show(2, {key::Enter, 'a', 'Q'}));
  EXPECT_EQ(rig.at(2, 3, 76), "\xd6" + std::string(74, '\xc4') + "\xb7");
  EXPECT_EQ(rig.at(3, 3, 1), "\xba");
  EXPECT_EQ(rig.at(3, 78, 1), "\xba");
  EXPECT_EQ(rig.at(24, 3, 76), "\xd3" + std::string(74, '\xc4') + "\xbd");
  EXPECT_EQ(rig.at(3, 5, 6), "Line 1");
  EXPECT_EQ(rig.at(22, 5, 7), "Line 20");
  EXPECT_EQ(rig.attrsAt(6, 5, 6), attrRun(113, 6));  // the first four lines
  EXPECT_EQ(rig.attrsAt(7, 5, 6), attrRun(112, 6));
  // The hidden field is the notice's last blank: what is typed there is red on red.
  EXPECT_EQ(rig.at(23, 28, 23), " Press ESC to exit help");
  EXPECT_EQ(rig.attrsAt(23, 28, 23), attrRun(78, 23));
  EXPECT_EQ(rig.attrsAt(23, 51, 1), attrRun(68, 1));  // the hidden key field

  HelpRig again;
  again.open(encodeHelpFile({{}, numberedLines(20)}));
  again.screen.restore(before);
  EXPECT_TRUE(again.show(2, {'x', key::Enter, key::Esc}));
  EXPECT_EQ(again.screen.save().cells, before.cells);
  EXPECT_EQ(again.screen.cursorRow(), 6);
  EXPECT_EQ(again.screen.cursorCol(), 38);
}

TEST(SetupHelpWindow, SaysWhenTheFileIsMissingOrForeign) {
  HelpRig rig;
  EXPECT_FALSE(rig.show(1, {}));
  EXPECT_EQ(rig.at(4, 26, 27), "NOVRAMNT.HLP was not found!");
  EXPECT_EQ(rig.attrsAt(4, 26, 27), attrRun(113, 27));

  HelpRig foreign;
  std::string bytes = encodeHelpFile({{"One"}});
  bytes[0] = 52;
  foreign.open(bytes);
  EXPECT_FALSE(foreign.show(1, {}, false));
  EXPECT_EQ(foreign.at(4, 25, 30), "Wrong version of NOVRAMNT.HLP!");
  // Monochrome attributes.
  EXPECT_EQ(foreign.attrsAt(4, 25, 30), attrRun(112, 30));
  EXPECT_EQ(foreign.attrsAt(23, 28, 23), attrRun(7, 23));
  EXPECT_EQ(foreign.attrsAt(23, 51, 1), attrRun(0, 1));
}

// NOVRAMNT.TXT as pages: "#page n" starts page n; trailing empty lines dropped.
std::vector<std::vector<std::string>> pagesOfSource(const std::string& text) {
  std::vector<std::vector<std::string>> pages;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    const std::string line = text.substr(at, nl - at);
    if (line.rfind("#page ", 0) == 0) {
      pages.emplace_back();
      EXPECT_EQ(line, "#page " + std::to_string(pages.size()));
    } else if (!pages.empty()) {
      pages.back().push_back(line);
    }
    at = nl + 1;
  }
  for (auto& p : pages)
    while (!p.empty() && p.back().empty()) p.pop_back();
  return pages;
}

TEST(ShippedSetupHelp, HasAPageForEveryFieldThatFitsTheWindowAndMatchesItsSource) {
  const std::string dir = std::string(NOVRA_TEST_SOURCE_DIR) + "/shipped/maintenance/";
  std::string text, hlp;
  ASSERT_EQ(platform::readWholeFile(dir + "NOVRAMNT.TXT", text), 0);
  ASSERT_EQ(platform::readWholeFile(dir + "NOVRAMNT.HLP", hlp), 0);
  const auto pages = pagesOfSource(text);
  ASSERT_EQ(pages.size(), 13u);
  for (std::size_t n = 0; n < pages.size(); ++n) {
    EXPECT_FALSE(pages[n].empty()) << "page " << n + 1;
    EXPECT_LE(pages[n].size(), static_cast<std::size_t>(kHelpPageLines)) << "page " << n + 1;
    for (const auto& line : pages[n]) EXPECT_LE(line.size(), 72u) << "page " << n + 1 << ": " << line;
  }
  EXPECT_EQ(hlp, encodeHelpFile(pages)) << "NOVRAMNT.HLP is out of date with NOVRAMNT.TXT";

  HelpRig rig;
  rig.open(hlp);
  ASSERT_EQ(rig.help.state, HelpFile::State::Open);
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(readHelpPage(rig.help, n), pages[static_cast<std::size_t>(n - 1)]);
}

}  // namespace
}  // namespace door::maintenance

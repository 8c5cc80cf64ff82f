// "/L" through the door: the maintenance screen and menu, the prompts, the
// editor reached from the menu, the local test mode and the way out.
#include "door/maintenance/maintenance_menu.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>

#include "door/maintenance/maintenance_rig.h"
#include "door/maintenance/maintenance_screen.h"
#include "door/maintenance/setup_help.h"
#include "door/session/config_file.h"
#include "door/session/testing/door_fixture.h"

namespace door::maintenance {
namespace {

using testing::attrRun;
namespace key = platform::key;

// The typed file names are relative: the door's directory is the current one.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir) {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) old_ = buf;
    ok_ = ::chdir(dir.c_str()) == 0;
  }
  ~InDirectory() {
    // Nothing to do if going back fails; the next test sets its own.
    if (!old_.empty() && ::chdir(old_.c_str()) != 0) old_.clear();
  }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

struct MenuFixture : door::testing::DoorFixture {
  InDirectory cwd{dir.path()};
  MenuFixture() {
    door->hooks.maintenanceMenu = [this](Door& d) { runMaintenance(d, [this] { return keys.empty(); }); };
  }
  int startL() { return start({"/L"}); }
  std::string at(int row, int col, std::size_t n) const {
    return screen.rowText(row).substr(static_cast<std::size_t>(col - 1), n);
  }
  std::string attrsAt(int row, int col, std::size_t n) const {
    return screen.rowAttrs(row).substr(static_cast<std::size_t>(col - 1), n);
  }
};

const std::string kItem1 = " (1) Create and/or modify door config. files ";
const std::string kItem2 = " (2) Run NOVRADEX door in local testing mode ";
const std::string kItem3 = " (3) Quit - (End NOVRADEX local maintenance) ";

TEST(MaintenanceMenu, TheScreenInColour) {
  MenuFixture f;
  ASSERT_TRUE(f.cwd.ok());
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.at(1, 1, 3), "\xda\xc4\xc4");
  EXPECT_EQ(f.at(1, 80, 1), "\xbf");
  EXPECT_EQ(f.at(24, 1, 1), "\xb3");
  EXPECT_EQ(f.at(25, 1, 1), "\xc0");
  EXPECT_EQ(f.at(25, 80, 1), "\xd9");
  EXPECT_EQ(f.attrsAt(1, 1, 1), attrRun(16, 1));
  EXPECT_EQ(f.attrsAt(22, 40, 1), attrRun(16, 1));
  // Title box with the short title in block letters.
  EXPECT_EQ(f.at(2, 4, 74), "\xd6" + std::string(72, '\xc4') + "\xb7");
  EXPECT_EQ(f.at(3, 4, 74), "\xba" + std::string(72, ' ') + "\xba");
  const std::size_t letterStart = f.at(4, 4, 74).find('\xb2');
  for (int r = 4; r <= 8; ++r) {
    const std::string row = f.at(r, 4, 74);
    // N has its left stroke on every row: the letters line up.
    EXPECT_EQ(row.find('\xb2'), letterStart) << "row " << r;
    EXPECT_EQ(row.substr(0, 2), "\xba ");
    EXPECT_EQ(row.substr(72, 2), " \xba");
    EXPECT_EQ(row.substr(2, 70), blockLetterRow("NOVRADEX", r - 4));
    EXPECT_NE(row.find('\xb2'), std::string::npos) << "row " << r;
    EXPECT_EQ(row.find_first_not_of(" \xb1\xb2\xba"), std::string::npos) << "row " << r;
  }
  EXPECT_EQ(f.at(10, 4, 74), "\xd3" + std::string(72, '\xc4') + "\xbd");
  EXPECT_EQ(f.attrsAt(5, 4, 74), attrRun(31, 74));
  EXPECT_EQ(f.at(23, 2, 78), " NOVRADEX 1.0 - Thank you for searching the NOVRA list. Call again soon!      ");
  EXPECT_EQ(f.attrsAt(23, 2, 78), attrRun(31, 78));
  // Menu box, items, hint and shadow.
  EXPECT_EQ(f.at(12, 17, 51), "\xd6" + std::string(49, '\xc4') + "\xb7");
  EXPECT_EQ(f.at(13, 17, 51), "\xba" + std::string(49, ' ') + "\xba");
  EXPECT_EQ(f.at(19, 17, 51), "\xd3" + std::string(49, '\xc4') + "\xbd");
  EXPECT_EQ(f.at(14, 20, 45), kItem1);
  EXPECT_EQ(f.at(15, 20, 45), kItem2);
  EXPECT_EQ(f.at(16, 20, 45), kItem3);
  EXPECT_EQ(f.attrsAt(14, 20, 45), attrRun(31, 45));  // highlighted
  EXPECT_EQ(f.attrsAt(15, 20, 45), attrRun(113, 45));
  EXPECT_EQ(f.attrsAt(12, 17, 51), attrRun(113, 51));
  EXPECT_EQ(f.at(18, 26, 32), " Select number or use arrows \x18\x19 ");
  EXPECT_EQ(f.attrsAt(18, 26, 32), attrRun(113, 32));
  EXPECT_EQ(f.at(12, 15, 2), "  ");  // no shadow beside the top line
  for (int r = 13; r <= 19; ++r) {
    EXPECT_EQ(f.at(r, 15, 2), "\xb0\xb0") << "row " << r;
    EXPECT_EQ(f.attrsAt(r, 15, 2), attrRun(1, 2));
  }
  EXPECT_EQ(f.at(20, 15, 51), std::string(51, '\xb0'));
  EXPECT_EQ(f.attrsAt(20, 15, 51), attrRun(1, 51));
  EXPECT_EQ(f.at(20, 66, 2), "  ");
}

TEST(MaintenanceMenu, TheScreenInMonochrome) {
  MenuFixture f;
  f.sys.display.colour = false;
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.at(1, 1, 80), std::string(80, '\xb0'));
  EXPECT_EQ(f.at(25, 1, 80), std::string(80, '\xb0'));
  EXPECT_EQ(f.attrsAt(1, 1, 80), attrRun(7, 80));
  EXPECT_EQ(f.attrsAt(5, 4, 74), attrRun(7, 74));
  EXPECT_EQ(f.attrsAt(14, 20, 45), attrRun(7, 45));
  EXPECT_EQ(f.attrsAt(15, 20, 45), attrRun(112, 45));
  EXPECT_EQ(f.attrsAt(20, 15, 2), attrRun(0, 2));
}

TEST(MaintenanceMenu, ThreeOrEscEndsMaintenance) {
  for (int k : {static_cast<int>('3'), key::Esc}) {
    MenuFixture f;
    f.keys.push(k);
    EXPECT_EQ(f.startL(), 0);
    EXPECT_EQ(f.screen.rowText(1), "NOVRADEX Local Maintenance Completed" + std::string(44, ' '));
    EXPECT_EQ(f.attrsAt(1, 1, 36), attrRun(15, 36));
    EXPECT_EQ(f.attrsAt(1, 37, 44), attrRun(7, 44));
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(f.screen.rowTrimmed(r), "") << "row " << r;
    EXPECT_EQ(f.out, "NOVRADEX Local Maintenance Completed\n");
    EXPECT_TRUE(f.process.restarts.empty());
  }
}

struct ArrowCase {
  const char* name;
  std::vector<int> keys;
  int highlighted;  // 1..3
};

class MenuArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(MenuArrows, MoveTheHighlightRoundTheItems) {
  MenuFixture f;
  for (int k : GetParam().keys) f.keys.push(k);
  EXPECT_EQ(f.startL(), 0);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(f.attrsAt(13 + i, 20, 45), attrRun(i == GetParam().highlighted ? 31 : 113, 45)) << "item " << i;
}
INSTANTIATE_TEST_SUITE_P(Keys, MenuArrows,
                         ::testing::Values(ArrowCase{"UpFromTheFirstIsTheThird", {key::Up}, 3},
                                           ArrowCase{"Down", {key::Down}, 2},
                                           ArrowCase{"DownFromTheThirdIsTheFirst", {key::Down, key::Down, key::Down}, 1},
                                           ArrowCase{"UpTwice", {key::Up, key::Up}, 2},
                                           ArrowCase{"OtherKeysIgnored", {'x', key::F5}, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MaintenanceMenu, EnterChoosesTheHighlightedItem) {
  MenuFixture f;
  f.keys.push({key::Up, key::Enter});
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.screen.rowTrimmed(1), "NOVRADEX Local Maintenance Completed");
}

TEST(MaintenanceMenu, TheFilePromptStartsFromTheUsualName) {
  MenuFixture f;
  f.keys.push('1');
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.at(18, 23, 22), " Specify config file: ");
  EXPECT_EQ(f.attrsAt(18, 23, 22), attrRun(31, 22));
  EXPECT_EQ(f.at(18, 45, 12), "NOVRADEX.CNF");
  EXPECT_EQ(f.screen.cursorRow(), 18);
  EXPECT_EQ(f.screen.cursorCol(), 45);
}

TEST(MaintenanceMenu, AnEmptiedNameOrEscCancelsThePrompt) {
  for (bool esc : {false, true}) {
    MenuFixture f;
    f.keys.push('1');
    if (esc) {
      f.keys.push(key::Esc);
    } else {
      for (int i = 0; i < 12; ++i) f.keys.push(key::Del);
      f.keys.push(key::Enter);
    }
    EXPECT_EQ(f.startL(), 0);
    EXPECT_EQ(f.at(18, 26, 32), " Select number or use arrows \x18\x19 ");
    EXPECT_EQ(f.attrsAt(14, 20, 45), attrRun(31, 45));
    EXPECT_FALSE(f.dir.exists("NOVRADEX.CNF"));
  }
}

TEST(MaintenanceMenu, ANameLongerThanTwelveCannotBeTyped) {
  MenuFixture f;
  f.keys.push('1');
  f.keys.type("verylongname.cnf");
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.at(18, 45, 13), "VERYLONGNAMF ");
}

TEST(MaintenanceMenu, ChoiceOneWritesANewFileAndComesBackToTheWholeScreen) {
  MenuFixture f;
  f.keys.type("1");
  f.keys.type("\r");          // NOVRADEX.CNF
  f.keys.push(key::Esc);      // straight to the save prompt
  f.keys.type("\r");          // "Y"
  EXPECT_EQ(f.startL(), 0);
  ASSERT_TRUE(f.dir.exists("NOVRADEX.CNF"));
  EXPECT_EQ(f.dir.read("NOVRADEX.CNF"), formatConfig(DoorConfig{}));
  EXPECT_EQ(f.at(2, 4, 1), "\xd6");
  EXPECT_EQ(f.at(14, 20, 45), kItem1);
}

TEST(MaintenanceMenu, ChoiceOneReadsAnExistingFileAndOpensTheHelp) {
  for (bool help : {false, true}) {
    MenuFixture f;
    DoorConfig c;
    c.systemName = "Night Owl";
    f.writeDoorFile("MY.CNF", formatConfig(c));
    std::vector<std::vector<std::string>> pages(13, std::vector<std::string>{"Page"});
    pages[1] = {"About the system name"};
    f.writeDoorFile("NOVRAMNT.HLP", encodeHelpFile(pages));
    f.keys.type("1");
    for (int i = 0; i < 12; ++i) f.keys.push(key::Del);
    f.keys.type("my.cnf\r");
    f.keys.push(key::Down);
    if (help) f.keys.push(key::F1);
    EXPECT_EQ(f.startL(), 0);
    if (help) {
      EXPECT_EQ(f.at(3, 5, 21), "About the system name");
    } else {
      EXPECT_EQ(f.at(3, 3, 29), "Configuration File : (MY.CNF)");
      EXPECT_EQ(f.at(6, 38, 9), "Night Owl");
    }
  }
}

TEST(MaintenanceMenu, WithoutTheHelpFileHelpSaysSo) {
  MenuFixture f;
  f.keys.type("1\r");
  f.keys.push(key::F1);
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.at(4, 26, 27), "NOVRAMNT.HLP was not found!");
}

TEST(MaintenanceMenu, TheGraphicsPrompt) {
  MenuFixture f;
  f.keys.type("2\r");
  EXPECT_EQ(f.startL(), 0);
  EXPECT_EQ(f.at(18, 23, 35), " Start with color graphics ([Y]/N) ");
  EXPECT_EQ(f.attrsAt(18, 58, 1), attrRun(31, 1));
  EXPECT_EQ(f.at(18, 58, 1), "Y");
  EXPECT_EQ(f.screen.cursorCol(), 58);

  MenuFixture cancelled;
  cancelled.keys.type("2\r");
  cancelled.keys.push(key::Esc);
  EXPECT_EQ(cancelled.startL(), 0);
  EXPECT_EQ(cancelled.at(18, 26, 32), " Select number or use arrows \x18\x19 ");
}

struct TestModeRun {
  bool testMode = false;
  bool local = false;
  bool graphics = false;
  std::string caller, location, configPath;
  int minutes = 0;
};

TEST(MaintenanceMenu, TheLocalTestModeRunsTheDoorAndReturnsToTheMenu) {
  for (bool graphics : {true, false}) {
    MenuFixture f;
    f.writeConfig(1);
    TestModeRun seen;
    f.door->hooks.showHello = [&](Door& d) {
      seen = {d.session.testMode, d.session.local, d.session.graphics, d.session.fullName,
              d.session.location, d.configPath, d.session.minutesAllowed};
    };
    f.keys.type("2\r");
    if (!graphics) f.keys.type("n");
    f.keys.type("\r");
    f.keys.type("Q\r");  // the door's menu: quit
    f.keys.type("\r");   // "Press (Enter) to continue"
    f.keys.type("3");    // the maintenance menu again
    EXPECT_EQ(f.startL(), 0);
    EXPECT_TRUE(seen.testMode);
    EXPECT_TRUE(seen.local);
    EXPECT_EQ(seen.graphics, graphics);
    EXPECT_EQ(seen.caller, "SYSOP");
    EXPECT_EQ(seen.location, "Maintenance mode");
    EXPECT_EQ(seen.minutes, 90);
    EXPECT_EQ(seen.configPath, f.dir.path() + "/NOVRADEX.CNF");  // the door directory's, as a door start reads it
    if (!f.process.restarts.empty()) {
      // Back at the menu by a fresh start of the program with "/L".
      EXPECT_EQ(f.process.restarts[0], std::vector<std::string>{"/L"});
    } else {
      EXPECT_TRUE(f.keys.empty());
      EXPECT_EQ(f.screen.rowTrimmed(1), "NOVRADEX Local Maintenance Completed");
    }
  }
}

TEST(MaintenanceMenu, TheTestModeWithAMissingFileEndsWithTheReadersMessage) {
  MenuFixture f;
  f.keys.type("2\r\r");
  EXPECT_EQ(f.startL(), 0);
  EXPECT_NE(f.screenText().find("NOVRADEX.CNF not found - terminating"), std::string::npos);
}

}  // namespace
}  // namespace door::maintenance

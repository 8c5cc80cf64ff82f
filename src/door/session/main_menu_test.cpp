#include "door/session/main_menu.h"

#include <gtest/gtest.h>

#include "door/session/init_session.h"
#include "door/session/minutes_left.h"
#include "door/session/testing/door_fixture.h"
#include "door/session/testing/pcboard_texts.h"

namespace door {
namespace {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A caller on COM1 through DOOR.SYS: John, 30 minutes, security 10.
class MenuSession : public ::testing::Test {
 protected:
  testing::DoorFixture f;
  std::vector<std::pair<int, std::string>> ran;  // command number, argument

  MenuSession() {
    f.writeConfig(3);
    const std::string doorSys = testing::doorSysText(
        {{1, "COM1:"}, {2, "2400"}, {10, "JOHN Q PUBLIC"}, {15, "10"}, {19, "30"}});
    f.writeSystemFile("DOOR.SYS", doorSys);
    f.useScriptedLine();
    for (int c = 1; c <= 17; ++c) {
      f.door->hooks.commands[static_cast<std::size_t>(c)] = [this, c](Door& d) {
        ran.emplace_back(c, d.session.argument);
      };
    }
  }
  int run() { return f.start({"NOVRADEX.CNF", f.systemDir}); }
  const std::string& sent() { return f.caller.sent(); }
};

TEST_F(MenuSession, PromptsWithMinutesLeftAndQuits) {
  f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(run(), 0);
  EXPECT_NE(sent().find("(30 min. left) NOVRADEX Command? "), std::string::npos);
  EXPECT_NE(sent().find(f.door->texts.closingNotice), std::string::npos);
  std::string screen = f.callerScreenText();
  EXPECT_NE(screen.find("(30 min. left) NOVRADEX Command? Q\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find(f.door->texts.closingNotice.substr(0, 60)), std::string::npos) << screen;
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(f.caller.closeCount(), 1);
}

TEST_F(MenuSession, TypedAheadArgumentsAndFirstPositions) {
  f.caller.when("Command? ", "A;212\r")
      .when("Command? ", "a 212\r")
      .when("Command? ", "ST\r")
      .when("Command? ", "I\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(run(), 0);
  std::vector<std::pair<int, std::string>> want{{1, "212"}, {1, "212"}, {2, ""}, {8, ""}};
  EXPECT_EQ(ran, want);
  EXPECT_EQ(count(sent(), "Invalid Entry!"), 0);
}

TEST_F(MenuSession, InvalidEntriesAreNamedToTheCaller) {
  f.caller.when("Command? ", "A212\r").when("Command? ", "SA\r").when("Command? ", "Q\r");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(count(sent(), "Invalid Entry! Please try again, John ..."), 2);
}

TEST_F(MenuSession, FifteenMissesEndTheSession) {
  for (int i = 0; i < 14; ++i) f.caller.when("Command? ", "\r");
  f.caller.when("Command? ", "SA\r");  // invalid entries count as well
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count(sent(), "Command? "), 15);
  EXPECT_EQ(count(sent(), "Invalid Entry!"), 1);  // an empty entry says nothing
  EXPECT_NE(sent().find("Excessive Command Line Errors!"), std::string::npos);
  EXPECT_NE(sent().find(f.door->texts.closingNotice), std::string::npos);
}

TEST_F(MenuSession, MenuEntryShowsTheMenuScreen) {
  std::vector<std::string> shown;
  bool haveMenu = false;
  f.door->hooks.showTextScreen = [&](Door&, const std::string& name) {
    shown.push_back(name);
    return haveMenu;
  };
  f.caller.when("Command? ", "MENU\r").when("Command? ", "Q\r");
  EXPECT_EQ(run(), 0);
  EXPECT_NE(sent().find("MENU file was not found!"), std::string::npos);
  // The first pass reports the missing MENU as a file error.
  EXPECT_NE(sent().find("(File not found)"), std::string::npos);
  // After the explicit entry the next pass does not show MENU again.
  EXPECT_EQ(shown, (std::vector<std::string>{"MENU", "MENU"}));
}

TEST_F(MenuSession, DownloadNeedsSecurityAndTheOption) {
  f.door->hooks.commands[kDownloadCommand] = [&](Door&) { ran.emplace_back(kDownloadCommand, ""); };
  f.caller.when("Command? ", "D\r").when("Command? ", "Q\r");
  // Security 10 against a configured 11.
  DoorConfig c;
  c.bbsType = 3;
  c.downloadSecurity = 11;
  f.door->hooks.loadProtocols = [](Door& d) {
    d.config.downloadSecurity = 11;
    return true;
  };
  EXPECT_EQ(run(), 0);
  EXPECT_NE(sent().find("The (D) command is not available"), std::string::npos);
  EXPECT_TRUE(ran.empty());
}

TEST_F(MenuSession, DownloadAtExactlyTheSecurityRuns) {
  f.door->hooks.loadProtocols = [](Door& d) {
    d.config.downloadSecurity = 10;
    return true;
  };
  f.caller.when("Command? ", "D\r").when("Command? ", "Q\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(ran, (std::vector<std::pair<int, std::string>>{{kDownloadCommand, ""}}));
}

TEST_F(MenuSession, StackedCommandRunsOnceWithoutAPrompt) {
  f.door->hooks.listDiscovery = [](Door& d) { d.session.stackedCommand = "NY"; };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(ran, (std::vector<std::pair<int, std::string>>{{2, "NY"}}));
  EXPECT_EQ(count(sent(), "Invalid Entry!"), 0);
  EXPECT_EQ(count(sent(), "Command? "), 0);
}

TEST(MenuEntry, Parsing) {
  struct Case {
    const char* entry;
    int command;
    const char* argument;
  } cases[] = {{"A;212", 1, "212"}, {"A 212", 1, "212"}, {"A212", 0, ""}, {"ST", 2, ""}, {"SA", 0, ""},
               {"MENU", -1, ""},    {"Q", 17, ""},       {"?", 11, ""},    {"", 0, ""},   {"H;", 0, ""},
               {"W ", 0, ""},      {"Z;1", 0, ""}};
  for (const Case& c : cases) {
    MenuEntry e = parseMenuEntry(c.entry);
    EXPECT_EQ(e.command, c.command) << c.entry;
    EXPECT_EQ(e.argument, c.argument) << c.entry;
  }
}

// The session clock across midnight.
class MinutesLeft : public ::testing::Test {
 protected:
  testing::DoorFixture f{23 * 3600 + 50 * 60};
  void startWith(int minutes) {
    CallerSession& s = f.door->session;
    s.minutesAllowed = static_cast<std::int16_t>(minutes);
    s.startTime = f.clock.timeOfDay();
    s.endTime = s.startTime + minutes * 60;
  }
  int left() {
    updateMinutesLeft(*f.door);
    return f.door->session.minutesLeft;
  }
};

TEST_F(MinutesLeft, MidnightMovesTheSessionTimesBackOnce) {
  startWith(30);
  EXPECT_EQ(left(), 30);  // 31 computed, cut to the allowance
  f.clock.advance(std::chrono::minutes(20));  // 00:10
  EXPECT_EQ(left(), 11);
  EXPECT_EQ(f.door->session.startTime, 0);
  EXPECT_EQ(f.door->session.endTime, 1200);
  EXPECT_FALSE(sessionTimeUp(*f.door));
  f.clock.advance(std::chrono::minutes(10));  // 00:20
  EXPECT_EQ(left(), 0);
  EXPECT_TRUE(sessionTimeUp(*f.door));
  EXPECT_EQ(f.door->session.endTime, 1200);  // once only
}

TEST_F(MinutesLeft, LastMinuteRounding) {
  startWith(5);
  f.clock.advance(std::chrono::seconds(5 * 60 - 60));
  EXPECT_EQ(left(), 2);  // exactly 60 seconds remain
  f.clock.advance(std::chrono::seconds(30));
  EXPECT_EQ(left(), 1);
  f.clock.advance(std::chrono::seconds(30));
  EXPECT_EQ(left(), 0);
  EXPECT_TRUE(sessionTimeUp(*f.door));
}

}  // namespace
}  // namespace door

namespace door {
namespace {

TEST_F(MenuSession, PcbdoorIsIgnoredOutsidePcBoard) {
  f.env.vars["PCBDOOR"] = "NY";
  f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(count(sent(), "Command? "), 1);
}

// A PCBoard 14.x caller on COM1 with PCBOARD.DAT and a users file, and
// PCBDOOR: the command it stands for runs with its argument, without HELLO
// or a screen clear; control bytes in it come as stand-ins, since the
// argument is shown again.
struct PcbdoorCase {
  const char* name;
  const char* pcbdoor;
  std::size_t command;  // its place in kCommandHotKeys, from 1
  const char* argument;
};

class PcBoardSession : public ::testing::TestWithParam<PcbdoorCase> {};

TEST_P(PcBoardSession, PcbdoorRunsWithoutHelloOrClearing) {
  const PcbdoorCase& c = GetParam();
  testing::DoorFixture f;
  f.writeConfig(1);
  f.writeSystemFile("PCBOARD.SYS", testing::pcboardSysOfJohn());
  const std::string users = f.writeSystemFile("USERS", std::string(400, ' '));
  f.writeSystemFile("PCBOARD.DAT", testing::pcboardDatNaming(users));
  f.useScriptedLine();
  f.env.vars["PCBDOOR"] = c.pcbdoor;
  std::vector<std::string> ran;
  bool hello = false;
  f.door->hooks.showHello = [&](Door&) { hello = true; };
  f.door->hooks.commands[c.command] = [&](Door& d) { ran.push_back(d.session.argument); };
  EXPECT_EQ(f.start({"NOVRADEX.CNF", f.systemDir}), 0);
  EXPECT_EQ(ran, std::vector<std::string>{c.argument});
  EXPECT_FALSE(hello);
  EXPECT_EQ(f.caller.sent().find("Command? "), std::string::npos);
  EXPECT_EQ(f.caller.sent().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(f.caller.sent().find('\f'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(StackedCommand, PcBoardSession,
                         ::testing::Values(PcbdoorCase{"State", " ny ", 2, "NY"},
                                           PcbdoorCase{"TextWithControlBytes", "t a\x1b]0;x\a\x7f b", 3, "A.]0;X.. B"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(StackedCommand, LengthDecidesTheSearch) {
  EXPECT_EQ(stackedCommandFor("NY"), "S NY");
  EXPECT_EQ(stackedCommandFor("212"), "A 212");
  EXPECT_EQ(stackedCommandFor("T BOSTON"), "T BOSTON");
}

}  // namespace
}  // namespace door

namespace door {
namespace {

TEST_F(MenuSession, SilenceAtThePromptEndsByTheIdleTimeOut) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(count(sent(), "Command? "), 1);
  EXPECT_NE(sent().find(f.door->texts.closingNotice), std::string::npos);
  EXPECT_GE(f.clock.elapsedMillis(), 3 * 60 * 1000);  // the configured 3 minutes
}

}  // namespace
}  // namespace door

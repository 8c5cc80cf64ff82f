#include "door/io/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/input_line.h"
#include "door/io/io_test_rig.h"
#include "door/io/session_calls.h"
#include "platform/keyboard.h"

namespace door {
namespace {

using testing::IoRig;

// A caller as the drop file leaves the session record.
void setUpCaller(IoRig& rig, int node) {
  CallerSession& s = rig.s;
  s.node = static_cast<std::int16_t>(node);
  s.nodeText = node >= 1 ? std::to_string(node) : "";
  s.nodeFieldWidth = node >= 100 ? 3 : 2;
  s.statusCallerText = "(2400E) JOHN SMITH - TOWN";
  s.lastDateOn = "(12-19-26)";
  s.securityText = "  Sec=20  ";
  s.timesOnText = "5";
  s.startClock = "12:00";
  s.ansiCapable = true;
  s.graphics = true;
  rig.door.texts.doorName = "NOVRADEX";
  rig.door.texts.doorVersion = "1.00";
  updateMinutesLeft(rig.door);
}

std::string pad(std::string t, std::size_t n) {
  t.resize(n, ' ');
  return t;
}

// The row with the memory figure (columns 66-69) blanked out: what it shows
// is the machine's, its shape is checked on its own.
std::string withoutMemory(const IoRig& rig, int row) {
  std::string t = rig.screen.rowText(row);
  const std::string mem = t.substr(65, 4);
  EXPECT_EQ(mem.back(), 'K') << mem;
  EXPECT_NE(mem.find_first_of("0123456789"), std::string::npos) << mem;
  return t.replace(65, 4, "----");
}

// One attribute per run of columns.
std::string attrs(std::initializer_list<std::pair<int, int>> runs) {
  std::string a;
  for (auto [count, attr] : runs) a.append(static_cast<std::size_t>(count), static_cast<char>(attr));
  return a;
}

const std::string kRow2Times = "----  60 12:00 ";

struct NodeCase {
  int node;
  std::string row1Start;  // columns 1.. up to the caller text
  int nodeAttrColumns;    // columns drawn in the door's attribute A
};

TEST(StatusLine, RowsForNodeWidths) {
  for (const NodeCase& c : {NodeCase{7, "7 ", 2}, NodeCase{123, "123", 3}, NodeCase{0, "  ", 0}}) {
    IoRig rig;
    setUpCaller(rig, c.node);
    drawStatusLine(rig.door);
    const std::string text = pad(c.row1Start + "(2400E) JOHN SMITH - TOWN", 54) + "ALT-H=Help " + "----   0 12:00 ";
    EXPECT_EQ(withoutMemory(rig, 24), text) << c.node;
    EXPECT_EQ(rig.screen.rowAttrs(24), attrs({{c.nodeAttrColumns, 78},
                                              {65 - c.nodeAttrColumns, 112},
                                              {4, 78},
                                              {4, 112},
                                              {1, 240},
                                              {6, 112}}))
        << c.node;
    EXPECT_EQ(withoutMemory(rig, 25),
              "G (12-19-26)" + pad("  Sec=20  Times On=5", 40) + "NOVRADEX1.00" + " " + kRow2Times);
    EXPECT_EQ(rig.screen.rowAttrs(25), attrs({{52, 112}, {12, 30}, {1, 112}, {4, 78}, {11, 112}}));
    EXPECT_EQ(rig.s.shownMinutes, 60);
  }
}

TEST(StatusLine, ModeLetterAndFlags) {
  IoRig rig;
  setUpCaller(rig, 7);
  rig.s.ansiCapable = false;  // "N" even in graphics mode
  rig.s.printerEcho = true;
  rig.s.pageBell = true;
  rig.door.config.useFossil = 1;
  rig.s.sysopFlag = "*";
  drawStatusLine(rig.door);
  EXPECT_EQ(withoutMemory(rig, 25).substr(0, 52), pad("N (12-19-26)  Sec=20  Times On=5  (PBF)", 52));
  EXPECT_EQ(rig.screen.cell(24, 74).ch, '*');

  rig.s.ansiCapable = true;
  rig.s.graphics = false;
  drawStatusLine(rig.door);
  EXPECT_EQ(rig.screen.rowText(25)[0], 'A');
}

TEST(StatusLine, KeyReminderAndChatNotice) {
  for (int type : {1, 4}) {
    IoRig rig;
    setUpCaller(rig, 7);
    rig.door.config.bbsType = type;
    rig.s.statusMode = 1;
    drawStatusLine(rig.door);
    EXPECT_EQ(rig.screen.rowText(25).substr(0, 52), type == 1 ? kKeyReminderPcBoard : kKeyReminderOther);
    EXPECT_EQ(rig.s.statusMode, 1);
  }
  IoRig rig;
  setUpCaller(rig, 7);
  rig.s.statusMode = 2;
  drawStatusLine(rig.door);
  EXPECT_EQ(rig.screen.rowText(25).substr(0, 52), kChatNotice);
  EXPECT_EQ(rig.screen.cell(25, 1).attr, 240);
  EXPECT_EQ(rig.s.statusMode, 0);  // shown for one drawing
}

TEST(StatusLine, NothingWhileTheDisplayIsOffUnlessForced) {
  IoRig rig;
  setUpCaller(rig, 7);
  rig.s.localDisplay = false;
  drawStatusLine(rig.door);
  EXPECT_EQ(rig.screen.rowTrimmed(24), "");
  EXPECT_EQ(rig.s.shownMinutes, 60);  // the bookkeeping still runs
  rig.s.statusForced = true;
  rig.door.statusRowTop = 1;
  rig.door.statusRowBottom = 2;
  drawStatusLine(rig.door);
  EXPECT_NE(rig.screen.rowText(1).find("JOHN SMITH"), std::string::npos);
  EXPECT_EQ(rig.door.statusRowTop, 24);  // back in place after the drawing
  EXPECT_EQ(rig.door.statusRowBottom, 25);
}

TEST(StatusLine, TimesFollowTheClock) {
  IoRig rig;
  setUpCaller(rig, 7);
  drawStatusLine(rig.door);
  rig.clock.advance(std::chrono::minutes(12));  // 48 minutes remain: 49 left, 11 used
  updateMinutesLeft(rig.door);
  updateStatusTimes(rig.door);
  EXPECT_EQ(rig.screen.rowText(24).substr(69), "  11 12:00 ");
  EXPECT_EQ(rig.screen.rowText(25).substr(69), "  49 12:12 ");
}

// ---- Sysop keys while an input waits

void waitForInput(IoRig& rig, std::initializer_list<int> keys) {
  rig.keys.push(keys);
  rig.keys.push(platform::key::Enter);
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
}

TEST(SysopKeys, AltHShowsAndHidesTheReminder) {
  IoRig rig;
  setUpCaller(rig, 7);
  drawStatusLine(rig.door);
  waitForInput(rig, {platform::key::AltH});
  EXPECT_EQ(rig.s.statusMode, 1);
  EXPECT_EQ(rig.screen.rowText(25).substr(0, 52), kKeyReminderOther);

  waitForInput(rig, {platform::key::AltH});  // a second ALT-H hides it
  EXPECT_EQ(rig.s.statusMode, 0);
  EXPECT_EQ(rig.screen.rowText(25).substr(0, 12), "G (12-19-26)");
}

TEST(SysopKeys, ReminderGoesAfterFifteenSecondsOfWaiting) {
  IoRig rig;
  setUpCaller(rig, 7);
  drawStatusLine(rig.door);
  rig.keys.push(platform::key::AltH);
  // Each empty pass sleeps to the next deadline: the minutes left at 12:00:01,
  // the reminder's end at 12:00:15, the minutes left again at 12:01:01.
  for (int i = 0; i < 3; ++i) rig.keys.push(0);
  rig.keys.push(platform::key::Enter);
  inputLine(rig.door);
  EXPECT_GE(rig.elapsedSeconds(), 15.0);
  EXPECT_EQ(rig.s.statusMode, 0);
  EXPECT_EQ(rig.screen.rowText(25).substr(0, 12), "G (12-19-26)");
}

TEST(SysopKeys, FlagsAndSecurity) {
  for (int type : {1, 3}) {
    IoRig rig;
    setUpCaller(rig, 7);
    rig.door.config.bbsType = type;
    rig.door.config.downloadSecurity = 50;
    waitForInput(rig, {platform::key::F3, platform::key::F7, platform::key::F6});
    EXPECT_EQ(rig.s.printerEcho, type == 1) << "F3 is for PCBoard only";
    EXPECT_TRUE(rig.s.callerAlarm);
    EXPECT_EQ(rig.door.config.downloadSecurity, 0);
    EXPECT_NE(rig.screen.rowText(25).find(type == 1 ? "(PA)" : "(A)"), std::string::npos);
    EXPECT_EQ(rig.s.inputText, "");
  }
}

TEST(StatusLine, CallerTextShowsASpeedEvenWithoutAConnectSpeed) {
  struct Case {
    const char* name;
    std::string connectSpeed;
    bool errorCorrected;
    bool local;
    long lineBps;
    std::string text;
  } cases[] = {
      {"the drop file's speed", "2400", true, false, 38400, "(2400E) JOHN SMITH - TOWN"},
      {"a speed with a suffix as written", "14400/ARQ", false, false, 0, "(14400/ARQ) JOHN SMITH - TOWN"},
      {"LOCAL on a tty takes the tty's speed", "LOCAL", true, false, 19200, "(19200) JOHN SMITH - TOWN"},
      {"no speed on a tty", "", false, false, 38400, "(38400) JOHN SMITH - TOWN"},
      {"speed 0 on a socket", "0", true, false, 0, "(Remote) JOHN SMITH - TOWN"},
      {"a local session", "9600", true, true, 0, "(Local) JOHN SMITH - TOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallerSession s;
    s.connectSpeed = c.connectSpeed;
    s.errorCorrected = c.errorCorrected;
    s.local = c.local;
    s.fullName = "JOHN SMITH";
    s.location = "TOWN";
    EXPECT_EQ(statusCallerText(s, c.lineBps), c.text);
  }
  CallerSession longName;
  longName.connectSpeed = "LOCAL";
  longName.fullName = std::string(60, 'N');
  EXPECT_EQ(statusCallerText(longName, 0).size(), 51u);
}

TEST(SysopKeys, ScreenOffClearsEverything) {
  IoRig rig;
  setUpCaller(rig, 7);
  rig.screen.write(5, 1, "caller output", 7);
  drawStatusLine(rig.door);
  rig.keys.push(platform::key::F9);
  rig.caller.when("", "\r");  // the caller answers; no local key brings the screen back
  inputLine(rig.door);
  EXPECT_FALSE(rig.s.localDisplay);
  EXPECT_EQ(rig.screen.rowTrimmed(5), "");
  EXPECT_EQ(rig.screen.rowTrimmed(24), "");  // the status rows too
  EXPECT_FALSE(rig.screen.cursorVisible());
}

}  // namespace
}  // namespace door

#include "door/session/session_end.h"

#include <gtest/gtest.h>

#include <memory>

#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/session/testing/door_fixture.h"
#include "platform/files.h"

namespace door {
namespace {

using testing::BorrowedLine;
using testing::DoorFixture;

constexpr std::int32_t k1405 = 14 * 3600 + 5 * 60;

// A remote session of JOHN SMITH on node 3 at 14:05 on 20 December 1992.
struct EndFixture : DoorFixture {
  explicit EndFixture(int bbsType = 1) : DoorFixture(k1405, platform::CalendarDate{1992, 12, 20}) {
    Door& d = *door;
    d.config.bbsType = bbsType;
    d.programDirectory = dir.path() + "/";
    d.texts.closingNotice = "Thanks for calling";
    d.commReady = true;
    CallerSession& s = d.session;
    s.fullName = "JOHN SMITH";
    s.node = 3;
    s.nodeText = "3";
    s.minutesAllowed = 60;
    s.startTime = k1405;
    s.endTime = k1405 + 3600;
    s.bbsLogPath = dir.file(bbsType == 4 ? "ACTIVITY.3" : "CALLER.LOG");
    d.line = std::make_unique<BorrowedLine>(caller);
  }
  std::string doorLog() const { return dir.read("NOVRADEX.LOG"); }
  std::string bbsLog() const { return dir.read(bbsType() == 4 ? "ACTIVITY.3" : "CALLER.LOG"); }
  int bbsType() const { return door->config.bbsType; }
  bool fileThere(const std::string& name) const { return platform::fileExists(dir.file(name)); }
};

const std::string kStamp = " (12-20-1992 14:05) 3";
const std::string kJohn = "JOHN SMITH" + std::string(22, ' ');

TEST(CarrierLost, LogsTheDroppedCarrierAndSendsNothing) {
  for (int type : {1, 3, 4}) {
    EndFixture f(type);
    f.screen.write(24, 1, "status", 112);
    EXPECT_EQ(f.run([&] { carrierLost(*f.door); }), 0);
    EXPECT_EQ(f.doorLog(), kJohn + " Dropped Carrier " + std::string(7, ' ') + kStamp + "\r\n");
    EXPECT_EQ(f.caller.sent(), "");
    EXPECT_EQ(f.caller.closeCount(), 1);
    EXPECT_EQ(f.screen.rowTrimmed(24), "");
    if (type == 4) {
      EXPECT_EQ(f.bbsLog(), "      * Carrier Lost in NOVRADEX...\r\n");
    } else {
      EXPECT_FALSE(f.fileThere(type == 1 ? "CALLER.LOG" : "ACTIVITY.3")) << type;
    }
  }
}

TEST(DoorLog, NameTakesExactly32Columns) {
  EXPECT_EQ(doorLogLine(std::string(40, 'N'), " x"), std::string(32, 'N') + " x\r\n");
  EXPECT_EQ(doorLogLine("AL", " x"), "AL" + std::string(30, ' ') + " x\r\n");
  EXPECT_EQ(doorLogLine("", ""), std::string(32, ' ') + "\r\n");
  // A line break inside either part would split the entry in two.
  EXPECT_EQ(doorLogLine("AL\r\nX", " Downloaded A\nB.ZIP"), "AL  X" + std::string(27, ' ') + " Downloaded A B.ZIP\r\n");
}

struct OneLineCase {
  const char* name;
  std::string text;
  std::string logged;
};

class LogText : public ::testing::TestWithParam<OneLineCase> {};

TEST_P(LogText, StaysOnOneLineWithoutControlBytes) { EXPECT_EQ(onOneLine(GetParam().text), GetParam().logged); }

INSTANTIATE_TEST_SUITE_P(
    DoorLog, LogText,
    ::testing::Values(OneLineCase{"LineBreaksBecomeBlanks", "AL\r\nX", "AL  X"},
                      OneLineCase{"TitleChange", "JO\x1b]0;T\aHN", "JO?]0;T?HN"},
                      OneLineCase{"ScreenClear", "\x1b[2J\x1b[H", "?[2J?[H"},
                      OneLineCase{"OtherC0AndDelete", std::string("A\0\t\b\x7f", 5), "A????"},
                      OneLineCase{"Cp437Stays", "M\x81LLER \xC4\x9B", "M\x81LLER \xC4\x9B"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DoorLog, NoNodeTextBelowNodeOne) {
  EndFixture f;
  f.door->session.nodeText.clear();
  EXPECT_EQ(eventStamp(*f.door), " (12-20-1992 14:05) ");
}

TEST(DoorLog, LinesAreAppended) {
  EndFixture f;
  f.dir.write("NOVRADEX.LOG", "earlier line\r\n");
  writeDoorLog(*f.door, " one");
  writeDoorLog(*f.door, " two");
  EXPECT_EQ(f.doorLog(), "earlier line\r\n" + kJohn + " one\r\n" + kJohn + " two\r\n");
}

struct BbsLineCase {
  const char* name;
  int type;
  std::string text;
  std::string line;
};

class BbsLogLine : public ::testing::TestWithParam<BbsLineCase> {};

TEST_P(BbsLogLine, BuiltForTheBbsType) {
  const BbsLineCase& c = GetParam();
  EXPECT_EQ(bbsLogLine(c.type, c.text), c.line);
  if (c.type == 1) {
    EXPECT_EQ(c.line.size() + 2, 64u);  // with its CR LF
  }
}

const std::string k70(70, 'x');
INSTANTIATE_TEST_SUITE_P(
    Cases, BbsLogLine,
    ::testing::Values(BbsLineCase{"PcBoardLongTextIsCut", 1, k70, "      " + k70.substr(0, 56)},
                      BbsLineCase{"PcBoardShortTextIsPadded", 1, std::string(20, 'y'),
                                  "      " + std::string(20, 'y') + std::string(36, ' ')},
                      BbsLineCase{"PcBoardEmpty", 1, "", std::string(62, ' ')},
                      BbsLineCase{"WildcatIsMarked", 4, "Keyboard Time Expired!", "      * Keyboard Time Expired!"},
                      BbsLineCase{"WildcatIsNotCut", 4, k70, "      * " + k70},
                      BbsLineCase{"LineBreaksBecomeBlanks", 4, "File [A\r\nB.ZIP]", "      * File [A  B.ZIP]"},
                      BbsLineCase{"DoorSysHasNoLog", 3, "text", ""}),
    [](const ::testing::TestParamInfo<BbsLineCase>& p) { return std::string(p.param.name); });

TEST(BbsLog, PcBoardLineIsWrittenAndEchoedToThePrinter) {
  EndFixture f(1);
  f.door->session.printerEcho = true;
  f.door->session.printerPort = 1;
  writeBbsLog(*f.door, "Sysop CHAT active at 14:05");
  const std::string line = bbsLogLine(1, "Sysop CHAT active at 14:05") + "\r\n";
  EXPECT_EQ(f.bbsLog(), line);
  EXPECT_EQ(f.bbsLog().size(), 64u);
  ASSERT_EQ(f.printer.printed.size(), 1u);
  EXPECT_EQ(f.printer.printed[0], line);
}

TEST(BbsLog, NoCallerSkipsTheLogButPrintsTheBareText) {
  EndFixture f(1);
  CallerSession& s = f.door->session;
  s.noCallerLog = true;
  s.printerEcho = true;
  s.printerPort = 1;
  writeBbsLog(*f.door, "hel\x1b[2Jlo\r\n");
  EXPECT_FALSE(f.fileThere("CALLER.LOG"));
  ASSERT_EQ(f.printer.printed.size(), 1u);
  EXPECT_EQ(f.printer.printed[0], "hel?[2Jlo  \r\n");
  // NOVRADEX.LOG is still written.
  EXPECT_EQ(f.run([&] { carrierLost(*f.door); }), 0);
  EXPECT_NE(f.doorLog().find("Dropped Carrier"), std::string::npos);
  EXPECT_FALSE(f.fileThere("CALLER.LOG"));
}

TEST(BbsLog, NothingIsPrintedWhenThePrinterIsNotReadyOrOffOrNotPcBoard) {
  for (int variant = 0; variant < 3; ++variant) {
    EndFixture f(variant == 2 ? 4 : 1);
    CallerSession& s = f.door->session;
    s.printerEcho = variant != 1;
    s.printerPort = 1;
    f.printer.isReady = variant != 0;
    writeBbsLog(*f.door, "text");
    EXPECT_TRUE(f.printer.printed.empty()) << variant;
    EXPECT_FALSE(f.bbsLog().empty()) << variant;
  }
}

TEST(BbsLog, TestModeWritesNothing) {
  EndFixture f(4);
  f.door->session.testMode = true;
  writeBbsLog(*f.door, "text");
  EXPECT_FALSE(f.fileThere("ACTIVITY.3"));
}

TEST(Logs, ALogThatCannotBeWrittenIsSkipped) {
  EndFixture f(1);
  Door& d = *f.door;
  d.programDirectory = f.dir.path() + "/missing/";
  d.session.bbsLogPath = f.dir.path();  // a directory: no file can be opened there
  d.session.printerEcho = true;
  d.session.printerPort = 1;
  writeBbsLog(d, "text");
  EXPECT_TRUE(f.printer.printed.empty());  // no echo when the log could not be written
  reportFileError(d, "C:\\X.DAT", platform::fileerr::kNotFound);
  EXPECT_NE(f.caller.sent().find("Error: C:\\X.DAT (File not found)"), std::string::npos);
  EXPECT_EQ(f.run([&] { carrierLost(d); }), 0);
  EXPECT_FALSE(platform::directoryExists(f.dir.path() + "/missing"));
}

struct ReasonCase {
  int error;
  std::string reason;
};

TEST(FileError, ReasonByErrorNumber) {
  for (const ReasonCase& c : {ReasonCase{76, " (Drive or Path not found)"}, ReasonCase{86, " (Locked by another process)"},
                              ReasonCase{53, " (File not found)"}, ReasonCase{75, " (Error accessing file) (75)"},
                              ReasonCase{62, " (Error accessing file) (62)"}})
    EXPECT_EQ(fileErrorMessage("C:\\PCB\\DOOR.SYS", c.error), "Error: C:\\PCB\\DOOR.SYS" + c.reason);
}

TEST(FileError, OnceTheLineIsUpItIsLoggedAndSent) {
  for (int type : {1, 3, 4}) {
    EndFixture f(type);
    reportFileError(*f.door, "C:\\NOVRA\\MENU", 53);
    const std::string message = "Error: C:\\NOVRA\\MENU (File not found)";
    EXPECT_EQ(f.doorLog(), kJohn + " " + message + kStamp + "\r\n");
    EXPECT_EQ(f.caller.sent(), message + "\r\n");
    if (type == 4) {
      EXPECT_EQ(f.bbsLog(), "      * " + message + "\r\n");
    } else if (type == 1) {
      EXPECT_EQ(f.bbsLog(), bbsLogLine(1, message) + "\r\n");
    } else {
      EXPECT_FALSE(f.fileThere("CALLER.LOG"));
    }
  }
}

TEST(FileError, BeforeTheLineIsUpTheLocalScreenShowsItAndTheDoorLogKeepsIt) {
  EndFixture f(4);
  f.door->commReady = false;
  f.door->session.localRow = 0;
  const std::int64_t before = f.clock.elapsedMillis();
  reportFileError(*f.door, "C:\\PCB\\DOOR.SYS", 53);
  const std::string message = "Error: C:\\PCB\\DOOR.SYS (File not found)";
  EXPECT_EQ(f.screen.rowTrimmed(1), message);
  EXPECT_EQ(f.caller.sent(), "");
  EXPECT_EQ(f.doorLog(), kJohn + " " + message + kStamp + "\r\n");
  EXPECT_FALSE(f.fileThere("ACTIVITY.3"));
  EXPECT_GE(f.clock.elapsedMillis() - before, 1900);
}

// A path read from a drop file may hold any byte: the log still gets one line.
TEST(FileError, ControlBytesInThePathKeepTheLogLineWhole) {
  for (bool commReady : {false, true}) {
    EndFixture f(4);
    f.door->commReady = commReady;
    reportFileError(*f.door, "C:\\PCB\\US\nER\rS\x1b", 53);
    EXPECT_EQ(f.doorLog(), kJohn + " Error: C:\\PCB\\US?ER?S? (File not found)" + kStamp + "\r\n");
    if (commReady) {
      EXPECT_EQ(f.bbsLog(), "      * Error: C:\\PCB\\US?ER?S? (File not found)\r\n");
    }
  }
}

TEST(EndSession, ClosingNoticeThenTheExitWithTheLineHandedBack) {
  for (bool graphics : {false, true}) {
    EndFixture f(1);
    CallerSession& s = f.door->session;
    s.graphics = graphics;
    s.colourReset = graphics ? "\x1b[0m" : "";
    EXPECT_EQ(f.run([&] { endSession(*f.door); }), 0);
    const std::string sent = f.caller.sent();
    EXPECT_NE(sent.find("Thanks for calling"), std::string::npos);
    EXPECT_EQ(sent.size() >= 4 && sent.substr(sent.size() - 4) == "\x1b[0m", graphics) << sent;
    EXPECT_EQ(f.caller.closeCount(), 1);
    EXPECT_FALSE(f.fileThere("NOVRADEX.LOG"));
    EXPECT_FALSE(f.fileThere("CALLER.LOG"));
  }
}

TEST(EndSession, QAfterTheCarrierDroppedIsLoggedAsADroppedCarrier) {
  EndFixture f(1);
  f.caller.dropCarrier();
  EXPECT_EQ(f.run([&] { endSession(*f.door); }), 0);
  EXPECT_EQ(f.doorLog(), kJohn + " Dropped Carrier " + std::string(7, ' ') + kStamp + "\r\n");
  EXPECT_EQ(f.caller.sent(), "");
}

TEST(EndSession, TestModeWaitsForEnterThenStartsTheMaintenanceMenuAgain) {
  EndFixture f(1);
  Door& d = *f.door;
  d.line.reset();
  d.session.local = true;
  d.session.testMode = true;
  d.session.expertMode = true;
  d.commandTail = "/L NOBEEP";
  f.keys.type("x\r");
  EXPECT_EQ(f.run([&] { endSession(d); }), 0);
  EXPECT_TRUE(f.keys.empty());
  EXPECT_NE(f.screenText().find("Press (Enter) to continue"), std::string::npos);
  EXPECT_FALSE(d.session.expertMode);
  ASSERT_EQ(f.process.restarts.size(), 1u);
  EXPECT_EQ(f.process.restarts[0], (std::vector<std::string>{"/L", "NOBEEP"}));
}

TEST(EndSession, TestModeIdleTimeOutSkipsThePause) {
  EndFixture f(1);
  Door& d = *f.door;
  d.line.reset();
  d.session.local = true;
  d.session.testMode = true;
  d.config.idleMinutes = 1;
  d.commandTail = "/L";
  EXPECT_EQ(f.run([&] { inputLine(d); }), 0);
  EXPECT_EQ(f.screenText().find("Press (Enter)"), std::string::npos);
  EXPECT_EQ(f.process.restarts.size(), 1u);
  EXPECT_FALSE(f.fileThere("CALLER.LOG"));  // no BBS log in the test mode
  EXPECT_EQ(d.exitNote, "Keyboard Time Expired!");  // left on the sysop's terminal
}

TEST(EndSession, IdleTimeOutOfACallerIsLoggedForPcBoard) {
  EndFixture f(1);
  Door& d = *f.door;
  d.config.idleMinutes = 1;
  EXPECT_EQ(f.run([&] { inputLine(d); }), 0);
  EXPECT_EQ(f.bbsLog(), bbsLogLine(1, "Keyboard Time Expired!") + "\r\n");
  EXPECT_NE(f.caller.sent().find("\a\r\n"), std::string::npos);
  EXPECT_NE(f.caller.sent().find("Thanks for calling"), std::string::npos);
  EXPECT_TRUE(f.process.restarts.empty());
  EXPECT_EQ(d.exitNote, "");  // a caller's session leaves none of its screens
}

TEST(TimeLimit, EndsWithTheMessageAndNoLog) {
  EndFixture f(4);
  f.caller.when("", "");
  f.clock.advance(std::chrono::minutes(61));
  f.door->session.lineText = "a line";
  EXPECT_EQ(f.run([&] { printLine(*f.door); }), 0);
  EXPECT_EQ(f.caller.sent(), "\r\nTime limit exceeded\r\n");
  EXPECT_FALSE(f.fileThere("NOVRADEX.LOG"));
  EXPECT_FALSE(f.fileThere("ACTIVITY.3"));
  EXPECT_EQ(f.door->exitNote, "");
}

TEST(TimeLimit, InALocalTestSessionTheProgramEnds) {
  EndFixture f(1);
  Door& d = *f.door;
  d.line.reset();
  d.session.local = true;
  d.session.testMode = true;
  f.clock.advance(std::chrono::minutes(61));
  d.session.lineText = "a line";
  EXPECT_EQ(f.run([&] { printLine(d); }), 0);
  EXPECT_TRUE(f.process.restarts.empty());
  EXPECT_NE(f.screenText().find("Time limit exceeded"), std::string::npos);
  EXPECT_EQ(d.exitNote, "Time limit exceeded");  // left on the sysop's terminal
}

}  // namespace
}  // namespace door

#include "door/session/drop_file.h"

#include <gtest/gtest.h>

#include "door/session/config_file.h"
#include "door/session/door_config.h"
#include "door/session/pcboard_files.h"
#include "door/session/session_fields.h"
#include "door/session/testing/door_fixture.h"
#include "door/session/text_drop_files.h"
#include "door/session/text_fields.h"

namespace door {
namespace {

// PCBOARD.SYS laid out by hand: `size` bytes, blank-filled.
struct PcbSys {
  std::string b;
  explicit PcbSys(std::size_t size = 128) : b(size, ' ') {}
  PcbSys& put(std::size_t at, std::string_view text) {
    b.replace(at, text.size(), text);
    return *this;
  }
  PcbSys& byte(std::size_t at, int v) {
    b[at] = static_cast<char>(v);
    return *this;
  }
  PcbSys& word(std::size_t at, int v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
    return *this;
  }
};

PcbSys typicalPcbSys(std::size_t size) {
  PcbSys p(size);
  p.put(0, "-1").put(2, "-1").put(4, " 0").put(6, "-1").put(8, "S").put(9, "-1").put(11, "Y");
  p.put(13, "19200").put(18, "2400 ").word(23, 3).put(25, "JOHN           ");
  p.byte(65, 4).put(84, "JOHN SMITH").word(109, 45).byte(111, 2).put(125, "1");
  return p;
}

TEST(PcboardSys, ReadsTheFixedPositions) {
  CallerSession s;
  parsePcboardSys(typicalPcbSys(128).b, 2, s);
  EXPECT_TRUE(s.localDisplay);
  EXPECT_FALSE(s.printerEcho);  // the printer flag needs type 1 and the extension
  EXPECT_FALSE(s.pageBell);
  EXPECT_TRUE(s.callerAlarm);
  EXPECT_EQ(s.sysopFlag, "S");
  EXPECT_TRUE(s.errorCorrected);
  EXPECT_TRUE(s.graphics);
  EXPECT_EQ(s.dteSpeed, "19200");
  EXPECT_EQ(s.connectSpeed, "2400");
  EXPECT_EQ(s.userRecord, 3);
  EXPECT_EQ(s.firstName, "JOHN");
  EXPECT_EQ(s.conference, 4);
  EXPECT_EQ(s.fullName.substr(0, 10), "JOHN SMITH");
  EXPECT_EQ(s.minutesAllowed, 45);
  EXPECT_EQ(s.node, 2);
  EXPECT_EQ(s.comPort, 1);
  EXPECT_FALSE(s.local);
  EXPECT_FALSE(s.ansiKnown);
}

TEST(PcboardSys, TypeOneExtensionGivesAnsiConferenceAndPrinter) {
  PcbSys p = typicalPcbSys(150);
  p.byte(128, 1).word(142, -2);
  CallerSession s;
  parsePcboardSys(p.b, 1, s);
  EXPECT_TRUE(s.ansiKnown);
  EXPECT_TRUE(s.ansiCapable);
  EXPECT_EQ(s.conference, 65534);
  EXPECT_TRUE(s.printerEcho);

  CallerSession exact;  // exactly 128 bytes: none of the extension
  parsePcboardSys(typicalPcbSys(128).b, 1, exact);
  EXPECT_FALSE(exact.ansiKnown);
  EXPECT_EQ(exact.conference, 4);
  EXPECT_FALSE(exact.printerEcho);
}

TEST(PcboardSys, NodeByte255TakesTheLastTwoBytes) {
  PcbSys p = typicalPcbSys(140);
  p.byte(111, 255).word(138, 300);
  CallerSession s;
  parsePcboardSys(p.b, 2, s);
  EXPECT_EQ(s.node, 300);
}

TEST(PcboardSys, LocalByPortZeroOrLocalSpeed) {
  CallerSession a, b;
  parsePcboardSys(typicalPcbSys(128).put(125, "0").b, 2, a);
  parsePcboardSys(typicalPcbSys(128).put(18, "Local").b, 2, b);
  EXPECT_TRUE(a.local);
  EXPECT_TRUE(b.local);
}

TEST(PcboardSys, ShortOrGarbageFilesKeepStartValues) {
  for (std::size_t size : {0u, 1u, 10u, 30u, 100u, 112u}) {
    CallerSession s;
    PcbSys full = typicalPcbSys(128);
    parsePcboardSys(full.b.substr(0, size), 1, s);
    EXPECT_EQ(s.minutesAllowed, size >= 111 ? 45 : 0) << size;
    EXPECT_EQ(s.comPort, 0) << size;
    EXPECT_TRUE(s.local) << size;
  }
  std::string junk;
  for (int i = 0; i < 300; ++i) junk.push_back(static_cast<char>((i * 97) & 0xff));
  CallerSession s;
  parsePcboardSys(junk, 1, s);  // survives any bytes
}

// A users-file record with the fields the door reads.
std::string usersRecord(std::string_view lastOn, int security, std::string_view expiry, int expiredSecurity) {
  std::string r(kUsersRecordSize, ' ');
  r.replace(25, 9, "NEW YORK ");
  r.replace(87, 6, lastOn);
  r[99] = 'Z';
  r[107] = static_cast<char>(security);
  r[108] = static_cast<char>(0xfe);
  r[109] = static_cast<char>(0xff);
  r.replace(185, 6, expiry);
  r[191] = static_cast<char>(expiredSecurity);
  return r;
}

TEST(UsersRecord, FieldsAndDate) {
  CallerSession s;
  applyUsersRecord(usersRecord("921220", 20, "000000", 5), false, {1992, 12, 21}, s);
  EXPECT_EQ(s.location, "NEW YORK");
  EXPECT_EQ(s.lastDateOn, "(12-20-92)");
  EXPECT_EQ(s.protocolLetter, "Z");
  EXPECT_EQ(s.securityLevel, 20);
  EXPECT_EQ(s.timesOn, 65534);
}

struct ExpiryCase {
  const char* name;
  const char* expiry;
  platform::CalendarDate today;
  bool subscription;
  int security;
};

class Expiry : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(Expiry, ComparesYymmddNumbers) {
  const ExpiryCase& c = GetParam();
  CallerSession s;
  applyUsersRecord(usersRecord("921220", 20, c.expiry, 5), c.subscription, c.today, s);
  EXPECT_EQ(s.securityLevel, c.security);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Expiry,
    ::testing::Values(ExpiryCase{"LaterDay", "920601", {1993, 1, 2}, true, 5},
                      ExpiryCase{"TheDayItself", "920601", {1992, 6, 1}, true, 20},
                      ExpiryCase{"YearsLater", "920601", {1999, 12, 31}, true, 5},
                      ExpiryCase{"SubscriptionsOff", "920601", {1993, 1, 2}, false, 20},
                      ExpiryCase{"YearBelow90", "890601", {1993, 1, 2}, true, 20},
                      ExpiryCase{"NoExpiry", "000000", {1993, 1, 2}, true, 20},
                      // 00 starts today's number
                      ExpiryCase{"Year2000", "920601", {2000, 1, 2}, true, 20},
                      ExpiryCase{"Year2026", "920601", {2026, 12, 20}, true, 20}),
    [](const ::testing::TestParamInfo<ExpiryCase>& p) { return std::string(p.param.name); });

TEST(PcboardDat, LogsPrinterAndSubscriptionLines) {
  std::string dat;
  for (int i = 1; i <= 119; ++i) {
    std::string line = "L" + std::to_string(i);
    if (i == 29) line = "C:\\PCB\\USERS";
    if (i == 30) line = "C:\\PCB\\CALLER";
    if (i == 81) line = "1";
    if (i == 119) line = "0";
    dat += line + "\r\n";
  }
  CallerSession s;
  s.node = 3;
  s.printerEcho = true;
  PcboardDat d = parsePcboardDat(dat, s);
  EXPECT_EQ(d.usersFile, "C:\\PCB\\USERS");
  EXPECT_TRUE(d.subscriptionMode);
  EXPECT_EQ(s.bbsLogPath, "C:\\PCB\\CALLER3");
  EXPECT_EQ(s.downloadLogPath, "L46");
  EXPECT_FALSE(s.printerEcho);

  CallerSession shortDat;  // a short PCBOARD.DAT: lines read as empty
  PcboardDat e = parsePcboardDat("only\r\n", shortDat);
  EXPECT_EQ(e.usersFile, "");
  EXPECT_FALSE(e.subscriptionMode);
}

// A text drop file of `count` lines with `fields` set (line number, text).
std::string textFile(std::size_t count, std::vector<std::pair<std::size_t, std::string>> fields,
                     const char* end = "\r\n") {
  std::vector<std::string> lines(count);
  for (auto& [n, v] : fields) lines[n - 1] = v;
  std::string out;
  for (auto& l : lines) out += l + end;
  return out;
}

std::string doorSys(const char* end = "\r\n") {
  return textFile(39,
                  {{1, "COM2:"}, {2, "14400"}, {4, "7"}, {5, "38400"}, {6, "N"}, {8, "Y"}, {9, "Y"},
                   {10, "JOHN Q PUBLIC"}, {11, "Springfield, IL"}, {15, "30"}, {16, "12"},
                   {17, "12-01-92"}, {19, "55"}, {20, "GR"}, {24, "3"}, {27, "Z"},
                   {34, "C:\\WC\\GEN"}, {38, "Y"}, {39, "Y"}},
                  end);
}

TEST(DoorSys, ReadsEveryLineTheDoorUses) {
  CallerSession s;
  parseTextDropFile(doorSys(), bbs::DoorSys, s);
  EXPECT_EQ(s.comPort, 2);
  EXPECT_FALSE(s.local);
  EXPECT_EQ(s.connectSpeed, "14400");
  EXPECT_EQ(s.node, 7);
  EXPECT_EQ(s.dteSpeed, "38400");
  EXPECT_FALSE(s.localDisplay);
  EXPECT_TRUE(s.pageBell);
  EXPECT_TRUE(s.callerAlarm);
  EXPECT_EQ(s.fullName, "JOHN Q PUBLIC");
  EXPECT_EQ(s.firstName, "John");
  EXPECT_EQ(s.location, "Springfield, IL");
  EXPECT_EQ(s.securityLevel, 30);
  EXPECT_EQ(s.timesOn, 12);
  EXPECT_EQ(s.lastDateOn, "(12-01-92)");
  EXPECT_EQ(s.minutesAllowed, 55);
  EXPECT_TRUE(s.graphics);
  EXPECT_EQ(s.conference, 3);
  EXPECT_EQ(s.protocolLetter, "Z");
  EXPECT_TRUE(s.errorCorrected);
  EXPECT_EQ(s.bbsLogPath, "");  // Wildcat only
  EXPECT_FALSE(s.ansiKnown);    // Wildcat only
}

TEST(DoorSys, WildcatAddsTheActivityLogAndAnsi) {
  CallerSession s;
  parseTextDropFile(doorSys(), bbs::Wildcat, s);
  EXPECT_EQ(s.bbsLogPath, "C:\\WC\\GEN\\ACTIVITY.007");
  EXPECT_TRUE(s.ansiKnown);
  EXPECT_TRUE(s.ansiCapable);
}

TEST(DoorSys, LineFeedOnlyFilesReadTheSame) {
  CallerSession crlf, lf;
  parseTextDropFile(doorSys(), bbs::Wildcat, crlf);
  parseTextDropFile(doorSys("\n"), bbs::Wildcat, lf);
  EXPECT_EQ(lf.fullName, crlf.fullName);
  EXPECT_EQ(lf.comPort, 2);
  EXPECT_TRUE(lf.ansiKnown);
}

TEST(DoorSys, ALastLineWithoutItsLineEndIsNotRead) {
  std::string f = doorSys();
  f.resize(f.size() - 2);  // line 39 loses its CR LF
  CallerSession s;
  parseTextDropFile(f, bbs::Wildcat, s);
  EXPECT_TRUE(s.errorCorrected);  // line 38
  EXPECT_FALSE(s.ansiKnown);      // line 39: left to the probe
}

TEST(DoorSys, ComZeroIsALocalSession) {
  platform::VirtualClock clock({2026, 12, 20}, 3600);
  platform::Platform sys;
  sys.clock = &clock;
  Door d(sys);
  d.config.bbsType = bbs::DoorSys;
  parseTextDropFile(textFile(20, {{1, "COM0:"}, {2, "2400"}, {10, "SYSOP"}}), bbs::DoorSys, d.session);
  deriveSessionFields(d);
  EXPECT_TRUE(d.session.local);
  EXPECT_EQ(d.session.connectSpeed, "9600");
  EXPECT_EQ(d.session.statusCallerText, "(Local) SYSOP - ");
}

struct DorinfoCase {
  int type;
  const char* graphicsValue;
  bool graphics;
};

class DorinfoGraphics : public ::testing::TestWithParam<DorinfoCase> {};

TEST_P(DorinfoGraphics, TwoReadingsOfTheGraphicsValue) {
  const DorinfoCase& c = GetParam();
  CallerSession s;
  parseTextDropFile(textFile(12, {{4, "COM1"}, {10, c.graphicsValue}}), c.type, s);
  EXPECT_EQ(s.graphics, c.graphics);
}

INSTANTIATE_TEST_SUITE_P(Cases, DorinfoGraphics,
                         ::testing::Values(DorinfoCase{5, "0", false}, DorinfoCase{5, "1", false},
                                           DorinfoCase{5, "2", true}, DorinfoCase{6, "0", false},
                                           DorinfoCase{6, "1", true}, DorinfoCase{6, "2", true}),
                         [](const ::testing::TestParamInfo<DorinfoCase>& p) {
                           return "Type" + std::to_string(p.param.type) + "Value" + p.param.graphicsValue;
                         });

TEST(Dorinfo, ReadsNameSpeedAndLimits) {
  CallerSession s;
  parseTextDropFile(textFile(12, {{4, "COM2"}, {5, "9600 BAUD,N,8,1 -R"}, {7, "MARY"}, {8, "JONES"},
                                  {9, "Boston"}, {11, "40"}, {12, "25"}}),
                    5, s);
  EXPECT_EQ(s.comPort, 2);
  EXPECT_EQ(s.connectSpeed, "9600");
  EXPECT_EQ(s.dteSpeed, "9600");
  EXPECT_TRUE(s.errorCorrected);
  EXPECT_EQ(s.fullName, "MARY JONES");
  EXPECT_EQ(s.firstName, "Mary");
  EXPECT_EQ(s.location, "Boston");
  EXPECT_EQ(s.securityLevel, 40);
  EXPECT_EQ(s.minutesAllowed, 25);

  CallerSession local;  // COM0: the speed line is not used
  parseTextDropFile(textFile(12, {{4, "COM0"}, {5, "2400 BAUD"}}), 6, local);
  EXPECT_TRUE(local.local);
  EXPECT_EQ(local.connectSpeed, "");
}

TEST(Dorinfo, FileNameFromWordThree) {
  EXPECT_EQ(dorinfoFileName("02"), "DORINFO02.DEF");
  EXPECT_EQ(dorinfoFileName(""), "DORINFO1.DEF");
  EXPECT_EQ(dorinfoFileName("0"), "DORINFO1.DEF");
  EXPECT_EQ(dorinfoFileName("99"), "DORINFO99.DEF");
  EXPECT_EQ(dorinfoFileName("100"), "DORINFO1.DEF");
}

TEST(Dorinfo, SpellingsForANodeInTheOrderTheyAreLookedFor) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(dorinfoFileNames("2"), (Names{"DORINFO2.DEF", "DORINFO1.DEF", "DORINFO.DEF"}));
  EXPECT_EQ(dorinfoFileNames(""), (Names{"DORINFO1.DEF", "DORINFO.DEF"}));
  EXPECT_EQ(dorinfoFileNames("10"), (Names{"DORINFO10.DEF", "DORINFOA.DEF", "DORINFO1.DEF", "DORINFO.DEF"}));
  EXPECT_EQ(dorinfoFileNames("15")[1], "DORINFOF.DEF");
  EXPECT_EQ(dorinfoFileNames("35")[1], "DORINFOZ.DEF");
  EXPECT_EQ(dorinfoFileNames("36"), (Names{"DORINFO36.DEF", "DORINFO1.DEF", "DORINFO.DEF"}));
  EXPECT_EQ(dorinfoFileNames("150"), (Names{"DORINFO1.DEF", "DORINFO.DEF"}));
}

// DOOR32.SYS as today's BBS packages write it: 11 lines.
std::string door32Sys(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& l : lines) text += l + end;
  return text;
}

struct Door32Case {
  const char* name;
  std::string bytes;
  bool local;
  const char* line;  // the line the drop file names
  bool telnet;
  const char* fullName;
  const char* firstName;
  std::int32_t security;
  std::int16_t minutes;
  bool graphics;
  std::int16_t node;
  bool ansiKnown = true;  // the file reached its emulation line
  bool (*isSocket)(int) = nullptr;  // which handles are sockets the door holds
};

// The caller's socket in the cases below that need one.
bool seven(int fd) { return fd == 7; }

class Door32 : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32, FillsTheCallerRecordAndNamesTheLine) {
  const Door32Case& c = GetParam();
  CallerSession s;
  parseTextDropFile(c.bytes, bbs::Door32, s, c.isSocket);
  EXPECT_EQ(s.local, c.local);
  EXPECT_EQ(s.dropFileLine, c.line);
  EXPECT_EQ(s.dropFileTelnet, c.telnet);
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(s.fullName, c.fullName);
  EXPECT_EQ(s.firstName, c.firstName);
  EXPECT_EQ(s.securityLevel, c.security);
  EXPECT_EQ(s.minutesAllowed, c.minutes);
  EXPECT_EQ(s.graphics, c.graphics);
  EXPECT_EQ(s.ansiKnown, c.ansiKnown);
  EXPECT_EQ(s.ansiCapable, c.graphics);
  EXPECT_EQ(s.node, c.node);
  EXPECT_EQ(s.protocolLetter, "Z");  // the file names none: Enter at the protocol prompt is Zmodem
}

const std::vector<std::string> kTelnetCall = {"2", "5", "115200", "Mystic 1.12", "7", "Mary Jones", "MJ", "100", "45", "1", "3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, Door32,
    ::testing::Values(
        Door32Case{"TelnetSocket", door32Sys(kTelnetCall), false, "fd:5", true, "Mary Jones", "Mary", 100, 45, true, 3},
        Door32Case{"LineFeedsOnly", door32Sys(kTelnetCall, "\n"), false, "fd:5", true, "Mary Jones", "Mary", 100, 45, true, 3},
        Door32Case{"SerialDescriptor", door32Sys({"1", "0", "38400", "EleBBS", "1", "bob smith", "bob", "20", "30", "0", "1"}),
                   false, "fd:0", false, "bob smith", "Bob", 20, 30, false, 1},
        Door32Case{"LocalSession", door32Sys({"0", "0", "0", "Mystic 1.12", "1", "SYSOP", "", "255", "60", "4", "1"}), true, "",
                   false, "SYSOP", "Sysop", 255, 60, true, 1},
        Door32Case{"HandleWhenTheRealNameIsEmpty", door32Sys({"2", "9", "0", "x", "1", "", "Neo", "5", "10", "2", "12"}),
                   false, "fd:9", true, "Neo", "Neo", 5, 10, true, 12},
        Door32Case{"UnknownCommTypeIsLocal", door32Sys({"7", "5", "0", "x", "1", "A", "", "1", "10", "0", "1"}), true, "",
                   false, "A", "A", 1, 10, false, 1},
        Door32Case{"HandleThatIsNoNumberNamesNoLine", door32Sys({"2", "sock", "0", "x", "1", "A", "", "1", "10", "0", "1"}),
                   true, "", false, "A", "A", 1, 10, false, 1},
        Door32Case{"ShortFileKeepsStartValues", door32Sys({"2", "4", "2400"}), false, "fd:4", true, "", "", 0, 0, false, 0, false},
        // The packages' own files, as they write them on Linux.
        Door32Case{"MaximusNamesTheEmulation",
                   door32Sys({"2", "7", "38400", "My BBS", "1", "John Doe", "John Doe", "30", "45", "ANSI", "1"}, "\n"),
                   false, "fd:7", true, "John Doe", "John", 30, 45, true, 1},
        Door32Case{"MaximusPlainText",
                   door32Sys({"2", "7", "38400", "My BBS", "1", "John Doe", "John Doe", "30", "45", "ASCII", "1"}, "\n"),
                   false, "fd:7", true, "John Doe", "John", 30, 45, false, 1},
        Door32Case{"WwivSocketOfCommTypeZero",
                   door32Sys({"0", "7", "38400", "WWIV 5.9.0", "1", "John Smith", "JOHN", "10", "3540", "1", "2"}, "\n"),
                   false, "fd:7", true, "John Smith", "John", 10, 59, true, 2, true, seven},
        Door32Case{"WwivHandleThatIsNoSocketHere",
                   door32Sys({"0", "5", "38400", "WWIV 5.9.0", "1", "John Smith", "JOHN", "10", "3540", "1", "2"}, "\n"),
                   true, "", false, "John Smith", "John", 10, 59, true, 2, true, seven},
        Door32Case{"WwivLocalLogon",
                   door32Sys({"0", "0", "38400", "WWIV 5.9.0", "1", "Sysop", "SYSOP", "255", "3600", "1", "1"}, "\n"),
                   true, "", false, "Sysop", "Sysop", 255, 60, true, 1, true, seven},
        Door32Case{"SynchronetStandardIo",
                   door32Sys({"0", "-1", "38400", "Synchronet BBS for Linux  Version 3.20a", "3", "John Smith",
                              "John Smith", "50", "60", "1", "1"}, "\n"),
                   true, "", false, "John Smith", "John", 50, 60, true, 1, true, seven},
        // Synchronet's socket door: the handle is a plain socket, Synchronet
        // does telnet on the far side.
        Door32Case{"SynchronetSocket",
                   door32Sys({"2", "7", "38400", "Synchronet BBS for Linux  Version 3.22a", "3", "John Smith",
                              "John Smith", "50", "60", "1", "1"}, "\n"),
                   false, "fd:7", false, "John Smith", "John", 50, 60, true, 1}),
    [](const ::testing::TestParamInfo<Door32Case>& p) { return std::string(p.param.name); });

TEST(SfDoors, ReadsItsLines) {
  CallerSession s;
  parseTextDropFile(textFile(32, {{2, "ann lee"}, {4, "Ann"}, {5, "2400"}, {6, "1"}, {7, "33"}, {10, "TRUE"},
                                  {11, "15"}, {20, "19200"}, {21, "TRUE"}, {24, "4"}, {32, "denver"}}),
                    bbs::SfDoors, s);
  EXPECT_EQ(s.fullName, "ANN LEE");
  EXPECT_EQ(s.firstName, "Ann");
  EXPECT_EQ(s.comPort, 1);
  EXPECT_FALSE(s.local);
  EXPECT_EQ(s.minutesAllowed, 33);
  EXPECT_TRUE(s.graphics);
  EXPECT_EQ(s.securityLevel, 15);
  EXPECT_EQ(s.dteSpeed, "19200");
  EXPECT_TRUE(s.errorCorrected);
  EXPECT_EQ(s.node, 4);
  EXPECT_EQ(s.location, "DENVER");

  CallerSession speedZero;
  parseTextDropFile(textFile(32, {{5, "0"}, {6, "1"}}), bbs::SfDoors, speedZero);
  EXPECT_TRUE(speedZero.local);
}

TEST(TextDropFiles, SurviveAnyBytes) {
  std::vector<std::string> inputs = {"", "\r", "\n\n\n", std::string(100000, 'x'),
                                     std::string(3000, '\r'), std::string("COM\0\r\n\0\0\r\n", 10),
                                     textFile(40, {{10, std::string(200, 'N')}, {19, "999999999"}})};
  for (int type = 3; type <= bbs::kLastType; ++type) {
    for (const std::string& in : inputs) {
      CallerSession s;
      parseTextDropFile(in, type, s);
    }
  }
  CallerSession s;
  parseTextDropFile(textFile(40, {{10, std::string(200, 'N')}, {19, "999999999"}}), bbs::DoorSys, s);
  EXPECT_EQ(s.fullName.size(), 200u);
  EXPECT_EQ(s.minutesAllowed, 32767);
}

// readDropFile end to end over files in a door directory.
class ReadDropFile : public ::testing::Test {
 protected:
  testing::DoorFixture f;
  void configure(int type) {
    f.door->config.bbsType = type;
    applyFixedDropFileName(f.door->config);
    f.door->systemDirectory = f.systemDir;
  }
};

TEST_F(ReadDropFile, PcBoardReadsDatAndTheUsersRecord) {
  configure(bbs::PcBoard);
  f.writeSystemFile("PCBOARD.SYS", typicalPcbSys(150).b);
  std::string users(kUsersRecordSize * 2, ' ');
  users += usersRecord("921220", 25, "000000", 0);
  std::string usersPath = f.writeSystemFile("USERS", users);
  std::string dat;
  for (int i = 1; i <= 119; ++i) dat += (i == 29 ? usersPath : i == 30 ? std::string("CALLER") : std::string()) + "\r\n";
  f.writeSystemFile("pcboard.dat", dat);  // names match in any case
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), -1);
  EXPECT_EQ(f.door->session.securityLevel, 25);
  EXPECT_EQ(f.door->session.location, "NEW YORK");
  EXPECT_EQ(f.door->session.bbsLogPath, "CALLER2");
  EXPECT_EQ(f.door->config.downloadSecurity, 0);  // security >= 1 keeps the configured value
}

TEST_F(ReadDropFile, UsersFileShorterThanTheRecordEndsTheRun) {
  configure(bbs::PcBoard);
  f.writeSystemFile("PCBOARD.SYS", typicalPcbSys(128).b);  // record 3
  std::string usersPath = f.writeSystemFile("USERS", std::string(100, ' '));
  std::string dat;
  for (int i = 1; i <= 119; ++i) dat += (i == 29 ? usersPath : std::string()) + "\r\n";
  f.writeSystemFile("PCBOARD.DAT", dat);
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), 0);
  EXPECT_NE(f.screenText().find("Error: " + usersPath + " (Error accessing file) (62)"), std::string::npos);
}

TEST_F(ReadDropFile, TypeTwoSetsDownloadSecurityToTheCallers) {
  configure(bbs::PcBoardSys);
  f.door->config.downloadSecurity = 50;
  f.writeSystemFile("PCBOARD.SYS", typicalPcbSys(128).b);
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), -1);
  EXPECT_EQ(f.door->config.downloadSecurity, 0);
}

TEST_F(ReadDropFile, DorinfoNodeFromWordThree) {
  configure(bbs::DorinfoGr2);
  f.door->word3 = "02";
  f.writeSystemFile("DORINFO02.DEF", textFile(12, {{4, "COM1"}, {7, "A"}, {8, "B"}}));
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), -1);
  EXPECT_EQ(f.door->session.node, 2);
  EXPECT_EQ(f.door->session.fullName, "A B");
}

struct DorinfoSpellingCase {
  const char* name;
  const char* word3;
  std::vector<std::string> files;  // written in the system directory, each naming itself at line 7
  const char* read;                // the one read
};

class DorinfoSpelling : public ::testing::TestWithParam<DorinfoSpellingCase> {};

TEST_P(DorinfoSpelling, TheFirstSpellingPresentIsRead) {
  const DorinfoSpellingCase& c = GetParam();
  testing::DoorFixture f;
  f.door->config.bbsType = bbs::DorinfoNonZero;
  f.door->systemDirectory = f.systemDir;
  f.door->word3 = c.word3;
  for (const std::string& file : c.files) f.writeSystemFile(file, textFile(12, {{4, "COM1"}, {7, file}, {8, "X"}}));
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), -1);
  EXPECT_EQ(f.door->session.fullName, std::string(c.read) + " X");
  EXPECT_EQ(f.door->session.node, numericValue16(c.word3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DorinfoSpelling,
    ::testing::Values(
        DorinfoSpellingCase{"DecimalFirst", "10", {"DORINFO10.DEF", "DORINFOA.DEF", "DORINFO1.DEF"}, "DORINFO10.DEF"},
        DorinfoSpellingCase{"LetterForNodeTen", "10", {"DORINFOA.DEF", "DORINFO1.DEF", "DORINFO.DEF"}, "DORINFOA.DEF"},
        DorinfoSpellingCase{"LowerCaseLetter", "11", {"dorinfob.def", "DORINFO1.DEF"}, "dorinfob.def"},
        DorinfoSpellingCase{"FixedOneNext", "12", {"DORINFO1.DEF", "DORINFO.DEF"}, "DORINFO1.DEF"},
        DorinfoSpellingCase{"LowerCaseFixedOne", "40", {"dorinfo1.def"}, "dorinfo1.def"},
        DorinfoSpellingCase{"NoDigitLast", "3", {"DORINFO.DEF"}, "DORINFO.DEF"}),
    [](const ::testing::TestParamInfo<DorinfoSpellingCase>& p) { return std::string(p.param.name); });

TEST_F(ReadDropFile, MissingDorinfoIsReportedByItsDecimalName) {
  configure(bbs::DorinfoGr2);
  f.door->word3 = "10";
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), 0);
  EXPECT_EQ(f.screen.rowTrimmed(1), "Error: " + f.systemDir + "DORINFO10.DEF (File not found)");
}

TEST_F(ReadDropFile, Door32InAnyCaseOfItsName) {
  configure(bbs::Door32);
  f.writeSystemFile("door32.sys", door32Sys(kTelnetCall));
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), -1);
  EXPECT_EQ(f.door->session.fullName, "Mary Jones");
  EXPECT_EQ(f.door->session.dropFileLine, "fd:5");
}

TEST_F(ReadDropFile, MissingDropFileShowsTheErrorAndTheUsage) {
  configure(bbs::DoorSys);
  EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), 0);
  EXPECT_EQ(f.screen.rowTrimmed(1), "Error: " + f.systemDir + "DOOR.SYS (File not found)");
  EXPECT_NE(f.out.find("Usage:    novradex /L"), std::string::npos);
}

// A configuration of no type the door knows ends the start with its
// reason on the sysop's screen and in NOVRADEX.LOG, never in silence.
TEST_F(ReadDropFile, BbsTypeOutsideTheRangeIsSaidAndLogged) {
  for (const int type : {9, 0}) {
    configure(type);
    f.door->configPath = f.dir.file("NOVRADEX.CNF");
    EXPECT_EQ(f.run([&] { readDropFile(*f.door); }), 0);
    const std::string message =
        f.dir.file("NOVRADEX.CNF") + " has BBS type " + std::to_string(type) + ", not 1 to 8 - terminating";
    EXPECT_NE(f.screenText().find(message), std::string::npos) << f.screenText();
    EXPECT_NE(f.dir.read("NOVRADEX.LOG").find(message), std::string::npos) << type;
  }
}

}  // namespace
}  // namespace door

namespace door {
namespace {

// Every reader over many deterministic random inputs: short, long, with
// and without line ends. Run under the sanitizers this finds any read
// outside the data.
TEST(DropFileReaders, RandomBytesAreSurvivable) {
  std::uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int round = 0; round < 2000; ++round) {
    std::size_t len = next() % 700;
    std::string bytes(len, '\0');
    for (char& c : bytes) {
      std::uint32_t r = next() % 10;
      c = r == 0 ? '\r' : r == 1 ? '\n' : static_cast<char>(next() & 0xff);
    }
    CallerSession s;
    parsePcboardSys(bytes, 1 + round % 2, s);
    parsePcboardDat(bytes, s);
    applyUsersRecord(bytes, true, {1995, 6, 1}, s);
    parseTextDropFile(bytes, 3 + round % 6, s);
    parseConfig(bytes);
  }
}

}  // namespace
}  // namespace door

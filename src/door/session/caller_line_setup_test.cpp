#include "door/session/caller_line_setup.h"

#include <gtest/gtest.h>

#include <optional>

#include "door/session/testing/door_fixture.h"
#include "platform/environment.h"

namespace door {
namespace {

using testing::DoorFixture;

struct LineCase {
  const char* name;
  int comPort;
  int useFossil;
  std::string base;  // COM3's configured base
  int irq;           // COM3's configured interrupt
  std::string forcedLine;  // NOVRADEX_LINE
  // Expected
  std::string baseText, irqText;
  std::optional<std::string> lineName;  // the line asked for; nullopt: none
  std::string com3Device = {};          // NOVRADEX_COM3
};

class OpenCallerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OpenCallerLine, PortTextsAndTheLineAskedFor) {
  const LineCase& c = GetParam();
  DoorFixture f;
  Door& d = *f.door;
  d.config.useFossil = c.useFossil;
  d.config.comBase[0] = c.base;
  d.config.comIrq[0] = c.irq;
  d.session.comPort = static_cast<std::int16_t>(c.comPort);
  d.flowControlMode = 0;
  if (!c.forcedLine.empty()) f.env.vars["NOVRADEX_LINE"] = c.forcedLine;
  if (!c.com3Device.empty()) f.env.vars["NOVRADEX_COM3"] = c.com3Device;

  EXPECT_EQ(f.run([&] { openCallerLine(d); }), -1);  // the session goes on
  EXPECT_EQ(d.session.baseText, c.baseText);
  EXPECT_EQ(d.session.irqText, c.irqText);
  EXPECT_EQ(d.session.portNumber, c.comPort);
  if (c.lineName) {
    ASSERT_EQ(f.lines.requests.size(), 1u);
    EXPECT_EQ(f.lines.requests[0].lineName, *c.lineName);
    EXPECT_EQ(f.lines.requests[0].flowControl, 0);
    ASSERT_TRUE(d.line);
    d.line->write("hi");
    EXPECT_EQ(f.caller.sent(), "");  // held in the line's transmit buffer
    d.line->flushOutput();
    EXPECT_EQ(f.caller.sent(), "hi");
  } else {
    EXPECT_TRUE(f.lines.requests.empty());
    EXPECT_FALSE(d.line);
  }
  EXPECT_EQ(f.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenCallerLine,
    ::testing::Values(
        LineCase{"Com1", 1, 0, "0000", 0, "", "03F8", "4", "/dev/ttyS0"},
        LineCase{"Com2", 2, 0, "0000", 0, "", "02F8", "3", "/dev/ttyS1"},
        LineCase{"Com3WithItsOwnBase", 3, 0, "03E8", 5, "", "03E8", "5", "/dev/ttyS2"},
        LineCase{"Com3FossilShowsBaseOnly", 3, 1, "03E8", 5, "", "03E8", "5", "/dev/ttyS2"},
        LineCase{"Com3BaseZeroOpensNothing", 3, 0, "0000", 7, "", "0000", "7", std::nullopt},
        LineCase{"Com3BaseZeroWithFossilOpens", 3, 1, "0000", 0, "", "0000", "0", "/dev/ttyS2"},
        LineCase{"ForcedLineTakesThePlaceOfTheDevice", 2, 0, "0000", 0, "stdio", "02F8", "3", "stdio"},
        LineCase{"ForcedLineForALocalDropFile", 0, 0, "0000", 0, "tcp:2323", "", "", "tcp:2323"},
        // A line the sysop names is the caller's whatever the base; the
        // base and interrupt still go to SEND.BAT.
        LineCase{"ForcedLineOpensWhateverTheBase", 3, 0, "0000", 7, "stdio", "0000", "7", "stdio"},
        LineCase{"NamedComDeviceOpensWhateverTheBase", 3, 0, "0000", 7, "", "0000", "7", "/dev/ttyUSB1",
                 "/dev/ttyUSB1"}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST(OpenCallerLine, NoBaseAndNoDeviceIsSaidOnceOnTheScreenAndInTheLog) {
  DoorFixture f;
  Door& d = *f.door;
  d.config.comBase[2] = "0000";  // COM5
  d.session.comPort = 5;
  d.session.fullName = "JOHN SMITH";
  EXPECT_EQ(f.run([&] { openCallerLine(d); }), -1);  // the session goes on without a line
  EXPECT_FALSE(d.line);
  const std::string text = "COM5 has no base address configured and no device named (NOVRADEX_COM5)";
  EXPECT_EQ(noPortText(5), text);
  EXPECT_NE(f.screenText().find(text), std::string::npos) << f.screenText();
  const std::string log = f.dir.read("NOVRADEX.LOG");
  EXPECT_EQ(log.rfind("JOHN SMITH", 0), 0u) << log;
  EXPECT_NE(log.find(text), std::string::npos) << log;
  EXPECT_EQ(log.find(text), log.rfind(text));
  EXPECT_EQ(f.out, "");
}

// A line the door cannot take ends the start: the reason on standard
// output and in NOVRADEX.LOG (the caller's name is known by then), time to
// read it, and the usage text only where a caller is simply not there.
struct FailedLineCase {
  const char* name;
  int useFossil;
  int answer;         // what the opener answers; kLineReady with a carrier gone
  bool carrierGone;
  std::string shown;  // standard output up to the usage text
  bool usage;
  std::string logged;
};

void PrintTo(const FailedLineCase& c, std::ostream* os) { *os << c.name; }

class FailedLine : public ::testing::TestWithParam<FailedLineCase> {};

TEST_P(FailedLine, EndsTheStartWithItsReason) {
  const FailedLineCase& c = GetParam();
  DoorFixture f;
  platform::FakeLineOpener opener(&f.caller, c.answer);
  f.sys.lines = &opener;
  if (c.carrierGone) f.caller.dropCarrier();
  Door& d = *f.door;
  d.config.useFossil = c.useFossil;
  d.session.comPort = 1;
  d.session.fullName = "JOHN SMITH";
  f.screen.write(5, 1, "old text", 7);
  const std::int64_t before = f.clock.elapsedMillis();
  EXPECT_EQ(f.run([&] { openCallerLine(d); }), 0);
  EXPECT_EQ(f.out.substr(0, c.shown.size()), c.shown) << f.out;
  EXPECT_EQ(f.out.find("Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR") != std::string::npos, c.usage) << f.out;
  EXPECT_GE(f.clock.elapsedMillis() - before, 4900);  // about five seconds to read it
  EXPECT_EQ(f.caller.closeCount(), c.carrierGone ? 1 : 0);
  EXPECT_EQ(f.dir.read("NOVRADEX.LOG"),
            "JOHN SMITH" + std::string(22, ' ') + " " + c.logged + " (12-20-2026 12:00) \r\n");
  if (c.useFossil != 0) {
    EXPECT_EQ(f.screen.rowTrimmed(5), "");  // the window cleared for the message
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLine,
    ::testing::Values(
        FailedLineCase{"FossilNotAnswering", 1, 2, false,
                       "Error initializing FOSSIL (2)\nError opening line /dev/ttyS0 (No such file or directory)\n",
                       false, "Error opening line /dev/ttyS0 (No such file or directory)"},
        FailedLineCase{"CannotBeOpened", 0, 13, false, "\nError opening line /dev/ttyS0 (Permission denied)\n", false,
                       "Error opening line /dev/ttyS0 (Permission denied)"},
        FailedLineCase{"NoCarrierRightAfterOpening", 0, platform::kLineReady, true,
                       "\nNo carrier on line /dev/ttyS0\n\nDoor batch file command\n", true,
                       "No carrier on line /dev/ttyS0"}),
    [](const ::testing::TestParamInfo<FailedLineCase>& p) { return std::string(p.param.name); });

TEST(ReopenCallerLine, SameRequestAfterATransfer) {
  DoorFixture f;
  Door& d = *f.door;
  d.session.comPort = 2;
  d.flowControlMode = 3;
  f.run([&] { openCallerLine(d); });
  closeCallerLine(d);
  EXPECT_EQ(f.caller.closeCount(), 1);
  EXPECT_EQ(f.run([&] { reopenCallerLine(d); }), -1);
  ASSERT_EQ(f.lines.requests.size(), 2u);
  EXPECT_EQ(f.lines.requests[1].lineName, f.lines.requests[0].lineName);
  EXPECT_EQ(f.lines.requests[1].flowControl, 3);
  d.line->write("back");
  EXPECT_EQ(f.caller.sent(), "");  // held in the line's transmit buffer
  d.line->flushOutput();
  EXPECT_EQ(f.caller.sent(), "back");
}

TEST(ReopenCallerLine, CallerGoneDuringTheTransferIsALostCarrier) {
  DoorFixture f;
  Door& d = *f.door;
  d.session.comPort = 1;
  d.session.fullName = "JOHN SMITH";
  f.run([&] { openCallerLine(d); });
  closeCallerLine(d);
  f.caller.dropCarrier();
  EXPECT_EQ(f.run([&] { reopenCallerLine(d); }), 0);
  EXPECT_NE(f.dir.read("NOVRADEX.LOG").find("Dropped Carrier"), std::string::npos);
}

struct DropFileLineCase {
  const char* name;
  std::string dropFileLine;
  bool dropFileTelnet;
  std::map<std::string, std::string> env;
  // Expected
  std::string lineName;
  bool telnet;
};

class DropFileLine : public ::testing::TestWithParam<DropFileLineCase> {};

TEST_P(DropFileLine, IsAskedForUnlessTheEnvironmentNamesTheLine) {
  const DropFileLineCase& c = GetParam();
  DoorFixture f;
  f.env.vars = c.env;
  f.door->session.dropFileLine = c.dropFileLine;
  f.door->session.dropFileTelnet = c.dropFileTelnet;
  const platform::LineRequest r = callerLineRequest(*f.door);
  EXPECT_EQ(r.lineName, c.lineName);
  EXPECT_EQ(r.telnet, c.telnet);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropFileLine,
    ::testing::Values(
        DropFileLineCase{"TelnetSocket", "fd:5", true, {}, "fd:5", true},
        DropFileLineCase{"SerialDescriptor", "fd:4", false, {}, "fd:4", false},
        DropFileLineCase{"TelnetFromTheEnvironmentAdds", "fd:4", false, {{"NOVRADEX_TELNET", "1"}}, "fd:4", true},
        DropFileLineCase{"NovradexLineOverrides", "fd:5", true, {{"NOVRADEX_LINE", "fd:3"}}, "fd:3", false},
        DropFileLineCase{"NoneNamedFallsBackToTheComPort", "", false, {}, "", false}),
    [](const ::testing::TestParamInfo<DropFileLineCase>& p) { return std::string(p.param.name); });

struct ConsoleCase {
  const char* name;
  std::map<std::string, std::string> env;
  LocalConsole::Kind kind;
  std::string device;
};

class LocalConsoleChoice : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(LocalConsoleChoice, FollowsTheCallersLine) {
  platform::FakeEnvironment env;
  env.vars = GetParam().env;
  const LocalConsole c = localConsoleFor(env);
  EXPECT_EQ(c.kind, GetParam().kind);
  EXPECT_EQ(c.device, GetParam().device);
}

using K = LocalConsole::Kind;
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalConsoleChoice,
    ::testing::Values(
        ConsoleCase{"NothingSet", {}, K::ControllingTerminal, ""},
        ConsoleCase{"SerialDevice", {{"NOVRADEX_LINE", "/dev/ttyUSB0"}}, K::ControllingTerminal, ""},
        ConsoleCase{"StdioIsHeadless", {{"NOVRADEX_LINE", "stdio"}}, K::Headless, ""},
        ConsoleCase{"SocketIsHeadless", {{"NOVRADEX_LINE", "tcp:2323"}}, K::Headless, ""},
        ConsoleCase{"InheritedWithLocal",
                    {{"NOVRADEX_LINE", "fd:3"}, {"NOVRADEX_LOCAL", "/dev/pts/7"}},
                    K::Device,
                    "/dev/pts/7"},
        ConsoleCase{"LocalIgnoredForADevice",
                    {{"NOVRADEX_LINE", "/dev/ttyS0"}, {"NOVRADEX_LOCAL", "/dev/pts/7"}},
                    K::ControllingTerminal,
                    ""},
        ConsoleCase{"ComPortNamingStdio", {{"NOVRADEX_COM2", "stdio"}}, K::Headless, ""},
        ConsoleCase{"ComPortNamingADevice", {{"NOVRADEX_COM1", "/dev/ttyACM0"}}, K::ControllingTerminal, ""}),
    [](const ::testing::TestParamInfo<ConsoleCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace door

#include "door/session/start_door.h"

#include <gtest/gtest.h>

#include "door/session/builtin_texts.h"
#include "door/session/init_session.h"
#include "door/session/text_fields.h"
#include "door/session/testing/door_fixture.h"
#include "testing/temp_dir.h"

namespace door {
namespace {

const std::string kUsage =
    "\n"
    "Door batch file command\n"
    "Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR\n"
    "Example:  novradex novradex.cnf c:\\pcb\n"
    "\n"
    "Customize LOKNOVR.EXE command\n"
    "Usage:    NOVRADEX CONFIG_FILE /REG\n"
    "Example:  novradex novradex.cnf /reg\n"
    "\n"
    "Local maintenance mode command\n"
    "Usage:    novradex /L\n"
    "\n"
    "Options, anywhere on the command line (they win over the variables)\n"
    "  --line=LINE    as NOVRADEX_LINE       --charset=utf8   as NOVRADEX_CHARSET\n"
    "  --telnet       as NOVRADEX_TELNET=1   --local=DEVICE   as NOVRADEX_LOCAL\n"
    "  --node=N       the node (word 3)      --rows=N|auto    as NOVRADEX_ROWS\n"
    "  --help, --version\n"
    "\n"
    "Pausing for 5 seconds (press any key)...\n";

class StartDoor : public ::testing::Test {
 protected:
  testing::DoorFixture f;
  std::string cnf() { return f.dir.path() + "/NOVRADEX.CNF"; }
};

TEST_F(StartDoor, NoArgumentsShowsTheUsageAndPausesFiveSeconds) {
  EXPECT_EQ(f.start({}), 0);
  EXPECT_EQ(f.out, kUsage);
  EXPECT_GE(f.clock.elapsedMillis(), 4900);
  EXPECT_LE(f.clock.elapsedMillis(), 5200);
}

TEST_F(StartDoor, ALocalKeyCutsThePauseShort) {
  f.keys.push(' ');
  EXPECT_EQ(f.start({}), 0);
  EXPECT_LT(f.clock.elapsedMillis(), 200);
}

struct BadLine {
  const char* name;
  std::vector<std::string> args;
  std::string errors;  // before the usage text; @ = door directory
};

class BadCommandLine : public StartDoor, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadCommandLine, PrintsItsErrorsThenTheUsage) {
  f.writeConfig(3);
  std::vector<std::string> args = GetParam().args;
  for (auto& a : args) {
    if (a.rfind("@", 0) == 0) a = f.dir.path() + a.substr(1);
  }
  std::string errors = GetParam().errors;
  for (std::size_t at; (at = errors.find('@')) != std::string::npos;) errors.replace(at, 1, f.dir.path());
  EXPECT_EQ(f.start(args), 0);
  EXPECT_EQ(f.out, errors + kUsage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(
        BadLine{"ConfigOnly", {"NOVRADEX.CNF"}, ""},
        BadLine{"MissingConfig", {"nothere.cnf", "@/pcb"}, "\nERROR - @/nothere.cnf not found\n"},
        BadLine{"MissingDirectory", {"NOVRADEX.CNF", "@/nodir"}, "\nERROR - @/nodir invalid location\n"},
        BadLine{"BothWrong", {"x.cnf", "@/nodir\\"},
                "\nERROR - @/x.cnf not found\n\nERROR - @/nodir invalid location\n"},
        BadLine{"ConfigIsADirectory", {"@/pcb", "@/pcb"}, "\nERROR - @/pcb not found\n"},
        BadLine{"UnknownOption", {"NOVRADEX.CNF", "@/pcb", "--lines=fd:3"}, "\nERROR - --lines=fd:3 unknown option\n"},
        BadLine{"OptionWithoutItsValue", {"--line", "NOVRADEX.CNF", "@/pcb"},
                "\nERROR - --line needs a value (--line=...)\n"}),
    [](const ::testing::TestParamInfo<BadLine>& p) { return std::string(p.param.name); });

TEST_F(StartDoor, SystemDirectoryKeepsOneTrailingSeparator) {
  f.writeConfig(3);
  for (std::string word2 : {f.dir.path() + "/pcb", f.dir.path() + "/pcb/", f.dir.path() + "/pcb\\"}) {
    f.door = std::make_unique<Door>(f.sys);
    f.door->writeStdout = [&](std::string_view t) { f.out += t; };
    // The drop file is missing, so the run ends at the drop-file step: the
    // directory has been accepted by then.
    f.start({"NOVRADEX.CNF", word2});
    std::string dir = f.door->systemDirectory;
    EXPECT_TRUE(dir == f.dir.path() + "/pcb/" || dir == f.dir.path() + "/pcb\\") << dir;
    EXPECT_EQ(dir.size(), f.dir.path().size() + 5);
  }
}

TEST_F(StartDoor, BareConfigNameIsLookedForInTheProgramDirectory) {
  EXPECT_EQ(configPathFor("NOVRADEX.CNF", "/opt/door/"), "/opt/door/NOVRADEX.CNF");
  EXPECT_EQ(configPathFor("C:NOVRADEX.CNF", "/opt/door/"), "C:NOVRADEX.CNF");
  EXPECT_EQ(configPathFor("cfg\\NOVRADEX.CNF", "/opt/door/"), "cfg\\NOVRADEX.CNF");
  EXPECT_EQ(configPathFor("/etc/novradex.cnf", "/opt/door/"), "/etc/novradex.cnf");
  EXPECT_EQ(programDirectoryOf("/opt/door/novradex"), "/opt/door/");
}

TEST_F(StartDoor, ExistingPathsAreWholeWordsOtherArgumentsSplitAtBlanks) {
  const std::string longDir = f.dir.path() + "/" + std::string(70, 'n') + "/node 1";
  f.dir.write(std::string(70, 'n') + "/node 1/DOOR.SYS", "");
  const auto words = tailWords({"NOVRADEX.CNF", longDir, "2 NOBEEP"});
  EXPECT_EQ(commandWords(words), (std::vector<std::string>{"NOVRADEX.CNF", longDir, "2"}));
  EXPECT_EQ(commandTailOf(words), "NOVRADEX.CNF 2 NOBEEP");
  EXPECT_EQ(commandWords(tailWords({"a", "b"})), (std::vector<std::string>{"a", "b", ""}));
}

TEST_F(StartDoor, SlashSwitchesAreWordsNotPathsThatExist) {
  f.dir.write("bbs/l/DOOR.SYS", "");
  f.dir.write("bbs/reg/DOOR.SYS", "");
  f.dir.write("bbs/line/DOOR.SYS", "");
  f.dir.write("cfg/l", "");
  const std::string d = f.dir.path();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* sw;
    bool found;
  } cases[] = {
      {"alone", {"/L"}, "/L", true},
      {"lower case", {"/l"}, "/L", true},
      {"after other words", {"NOVRADEX.CNF", "/reg"}, "/REG", true},
      {"glued to a word", {"NOVRADEX.CNF/L", "X"}, "/L", true},
      {"in one argument with blanks", {"NOVRADEX.CNF /L"}, "/L", true},
      {"beginning path components", {"/usr/local/novradex.cnf", "/var/lib/bbs"}, "/L", false},
      {"inside a word", {"/VAR/REGIONAL"}, "/REG", false},
      {"ending an existing directory", {"NOVRADEX.CNF", d + "/bbs/l"}, "/L", false},
      {"ending an existing directory in capitals", {"NOVRADEX.CNF", d + "/BBS/REG"}, "/REG", false},
      {"ending an existing file", {d + "/cfg/l", d + "/bbs"}, "/L", false},
      {"ending a path that does not exist", {"NOVRADEX.CNF", d + "/none/l"}, "/L", true},
      {"after a long path", {std::string(62, 'x'), "/L"}, "/L", true},
  };
  for (const Case& c : cases) EXPECT_EQ(hasSwitch(tailWords(c.args), c.sw), c.found) << c.name;
}

TEST_F(StartDoor, TailWordsKeepTheirArguments) {
  const auto words = tailWords({"a.cnf /L", "", "  b  "});
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "a.cnf");
  EXPECT_EQ(words[1].text, "/L");
  EXPECT_EQ(words[1].argument, "a.cnf /L");
  EXPECT_EQ(words[2].text, "b");
}

struct NoTerminal {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

void PrintTo(const NoTerminal& c, std::ostream* os) { *os << c.name; }

class StartWithoutTerminal : public StartDoor, public ::testing::WithParamInterface<NoTerminal> {};

// Keys that never come are not waited for: the sysop reads why on
// standard error and the program ends.
TEST_P(StartWithoutTerminal, SaysItNeedsATerminalAndEnds) {
  f.writeConfig(3);
  bool ran = false;
  f.door->hooks.maintenanceMenu = [&](Door&) { ran = true; };
  f.door->hooks.personalise = [&](Door&) { ran = true; };
  f.door->sysopTerminal = false;
  std::string err;
  f.door->writeStderr = [&](std::string_view t) { err += t; };
  EXPECT_EQ(f.start(GetParam().args), 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(err, GetParam().message);
  EXPECT_EQ(f.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWithoutTerminal,
                         ::testing::Values(NoTerminal{"Maintenance", {"/L"}, "NOVRADEX /L needs a terminal\n"},
                                           NoTerminal{"Personalisation", {"NOVRADEX.CNF", "/reg"},
                                                      "NOVRADEX /REG needs a terminal\n"}),
                         [](const ::testing::TestParamInfo<NoTerminal>& p) { return std::string(p.param.name); });

TEST_F(StartDoor, LowerCaseSlashLStartsLocalMaintenance) {
  f.writeConfig(3);
  bool menu = false;
  f.door->hooks.maintenanceMenu = [&](Door& d) {
    menu = true;
    d.configPath = f.dir.path() + "/NOVRADEX.CNF";
    d.sys.process->exit(0);
  };
  EXPECT_EQ(f.start({"/l"}), 0);
  EXPECT_TRUE(menu);
  EXPECT_EQ(f.out, "");
}

TEST_F(StartDoor, RegWithAMissingConfigPrintsBothMessages) {
  bool personalised = false;
  f.door->hooks.personalise = [&](Door&) { personalised = true; };
  EXPECT_EQ(f.start({"gone.cnf", "/reg"}), 0);
  std::string path = f.dir.path() + "/gone.cnf";
  EXPECT_EQ(f.out, "\nERROR - " + path + " not found\n");
  EXPECT_NE(f.screenText().find(path + " not found - terminating"), std::string::npos);
  EXPECT_FALSE(personalised);
}

TEST_F(StartDoor, RegPersonalisesAndEnds) {
  f.writeConfig(3);
  bool personalised = false;
  f.door->hooks.personalise = [&](Door&) { personalised = true; };
  EXPECT_EQ(f.start({"NOVRADEX.CNF", "/REG"}), 0);
  EXPECT_TRUE(personalised);
}

TEST(BuiltInTexts, OpenIntactAndFailWhenAltered) {
  BuiltInTexts t;
  openBuiltInTexts(storedBuiltInTexts(), t);
  EXPECT_TRUE(t.intact);
  EXPECT_EQ(t.shortTitle.size(), 8u);
  EXPECT_EQ(t.titleSuffix.size(), 5u);
  EXPECT_EQ(t.notice.size(), 64u);
  EXPECT_EQ(t.closingNotice, t.shortTitle + t.titleSuffix + t.notice);
  EXPECT_EQ(t.shortTitle, "NOVRADEX");

  std::string stored(storedBuiltInTexts());
  for (std::size_t i : {std::size_t{0}, stored.size() / 2, stored.size() - 1}) {
    std::string altered = stored;
    altered[i] = static_cast<char>(altered[i] ^ 0x01);
    BuiltInTexts bad;
    openBuiltInTexts(altered, bad);
    EXPECT_FALSE(bad.intact) << i;
  }
  BuiltInTexts cut;
  openBuiltInTexts(stored.substr(1), cut);
  EXPECT_FALSE(cut.intact);
}

}  // namespace
}  // namespace door

namespace door {
namespace {

TEST(CommandSwitches, AreSearchedInEveryWordButExistingPaths) {
  novra_testing::TempDir dir;
  dir.write("nobeep-node/DOOR.SYS", "");
  struct Case {
    std::vector<std::string> args;
    bool noBeep, noCaller, printerEcho;
  } cases[] = {
      {{"a.cnf", "/pcb", "nobeep"}, true, false, true},
      {{"a.cnf", "/pcb", "NOCALLER", "NOLPT"}, false, true, false},
      {{std::string(58, 'x'), "NOBEEP"}, true, false, true},  // a DOS tail would have cut it
      {{"a.cnf", dir.path() + "/nobeep-node"}, false, false, true},
      {{"a.cnf", "/pcb NOBEEP"}, true, false, true},
  };
  for (const Case& c : cases) {
    platform::Platform sys;
    Door d(sys);
    d.session.printerEcho = true;
    d.session.callerAlarm = true;
    d.commandTail = commandTailOf(tailWords(c.args));
    applySwitches(d);
    EXPECT_EQ(d.session.noBeep, c.noBeep) << d.commandTail;
    EXPECT_EQ(!d.session.callerAlarm, c.noBeep) << d.commandTail;
    EXPECT_EQ(d.session.noCallerLog, c.noCaller) << d.commandTail;
    EXPECT_EQ(d.session.printerEcho, c.printerEcho) << d.commandTail;
  }
}

}  // namespace
}  // namespace door

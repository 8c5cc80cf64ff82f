#include "door/session/command_options.h"

#include <gtest/gtest.h>

#include "door/session/start_door.h"
#include "door/session/testing/door_fixture.h"
#include "testing/temp_dir.h"

namespace door {
namespace {

using Vars = std::map<std::string, std::string>;
using Args = std::vector<std::string>;

struct OptionCase {
  const char* name;
  Args args;
  // Expected
  Args kept;
  Vars variables;
  std::string node = {};
  std::string error = {};
  bool help = false;
  bool version = false;
  int bbsType = 0;
};

class ParseOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseOptions, TakesTheOptionsOutOfTheWords) {
  const OptionCase& c = GetParam();
  const CommandOptions o = parseCommandOptions(c.args);
  EXPECT_EQ(o.args, c.kept);
  EXPECT_EQ(o.variables, c.variables);
  EXPECT_EQ(o.node, c.node);
  EXPECT_EQ(o.bbsType, c.bbsType);
  EXPECT_EQ(o.error, c.error);
  EXPECT_EQ(o.help, c.help);
  EXPECT_EQ(o.version, c.version);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseOptions,
    ::testing::Values(
        OptionCase{"OldCommandLine", {"NOVRADEX.CNF", "/bbs/node1", "2", "NOBEEP"}, {"NOVRADEX.CNF", "/bbs/node1", "2", "NOBEEP"}, {}},
        OptionCase{"MysticAfterTheWords",
                   {"NOVRADEX.CNF", "/bbs/node1", "--line=fd:5", "--telnet"},
                   {"NOVRADEX.CNF", "/bbs/node1"},
                   {{"NOVRADEX_LINE", "fd:5"}, {"NOVRADEX_TELNET", "1"}}},
        OptionCase{"OptionsFirst",
                   {"--node=12", "--charset=utf8", "--local=/dev/pts/4", "NOVRADEX.CNF", "/bbs"},
                   {"NOVRADEX.CNF", "/bbs"},
                   {{"NOVRADEX_CHARSET", "utf8"}, {"NOVRADEX_LOCAL", "/dev/pts/4"}},
                   "12"},
        OptionCase{"InsideATailPassedAsOneArgument",
                   {"NOVRADEX.CNF /bbs --line=fd:7 3 NOCALLER"},
                   {"NOVRADEX.CNF /bbs 3 NOCALLER"},
                   {{"NOVRADEX_LINE", "fd:7"}}},
        OptionCase{"SeveralOptionsInOneArgument", {"--line=fd:5 --telnet", "A", "B"}, {"A", "B"},
                   {{"NOVRADEX_LINE", "fd:5"}, {"NOVRADEX_TELNET", "1"}}},
        OptionCase{"DoubleDashInsideATail", {"A B -- --C"}, {"A B --C"}, {}},
        OptionCase{"NamesInAnyCaseValuesAsWritten", {"--LINE=/dev/ttyUSB0", "--Telnet"}, {},
                   {{"NOVRADEX_LINE", "/dev/ttyUSB0"}, {"NOVRADEX_TELNET", "1"}}},
        OptionCase{"LaterOptionWins", {"--line=fd:3", "--line=fd:4"}, {}, {{"NOVRADEX_LINE", "fd:4"}}},
        OptionCase{"DoubleDashEndsTheOptions", {"--", "--odd-directory"}, {"--odd-directory"}, {}},
        OptionCase{"Help", {"NOVRADEX.CNF", "--help"}, {"NOVRADEX.CNF"}, {}, "", "", true},
        OptionCase{"Version", {"--version"}, {}, {}, "", "", false, true},
        OptionCase{"Unknown", {"a", "--colour"}, {"a"}, {}, "", "ERROR - --colour unknown option"},
        OptionCase{"FirstBadOneIsSaid", {"--x", "--y"}, {}, {}, "", "ERROR - --x unknown option"},
        OptionCase{"MissingValue", {"--local="}, {}, {}, "", "ERROR - --local= needs a value (--local=...)"},
        OptionCase{"ValueWhereNoneBelongs", {"--telnet=0"}, {}, {}, "", "ERROR - --telnet=0 takes no value"},
        OptionCase{"NodeNotANumber", {"--node=ten"}, {}, {}, "", "ERROR - --node=ten is not a node number"},
        OptionCase{"TransferLogForTheDoorAndItsProgram", {"NOVRADEX.CNF", "--dszlog=/bbs/node1/DSZLOG.TXT"},
                   {"NOVRADEX.CNF"}, {{"DSZLOG", "/bbs/node1/DSZLOG.TXT"}}},
        OptionCase{"BbsTypeOfThisStart", {"NOVRADEX.CNF", "/bbs", "--bbstype=8"}, {"NOVRADEX.CNF", "/bbs"}, {}, "", "",
                   false, false, 8},
        OptionCase{"BbsTypeOutOfRange", {"--bbstype=9"}, {}, {}, "", "ERROR - --bbstype=9 is not a BBS type (1 to 8)"},
        OptionCase{"BbsTypeNotANumber", {"--bbstype=door32"}, {}, {}, "",
                   "ERROR - --bbstype=door32 is not a BBS type (1 to 8)"},
        OptionCase{"UnknownCharset", {"--charset=latin1"}, {}, {}, "",
                   "ERROR - --charset=latin1 unknown character set (utf8 or cp437)"},
        OptionCase{"SingleDashWordsAreNotOptions", {"-x", "/L"}, {"-x", "/L"}, {}}),
    [](const ::testing::TestParamInfo<OptionCase>& p) { return std::string(p.param.name); });

TEST(ParseOptions, AnExistingPathWithOptionTextInItStaysWhole) {
  novra_testing::TempDir dir;
  const std::string odd = dir.path() + "/node --telnet";
  dir.write("node --telnet/.keep", "");
  const CommandOptions o = parseCommandOptions({"NOVRADEX.CNF", odd});
  EXPECT_EQ(o.args, (Args{"NOVRADEX.CNF", odd}));
  EXPECT_TRUE(o.variables.empty());
}

TEST(OptionEnvironment, OptionsWinOverTheEnvironment) {
  platform::FakeEnvironment base;
  base.vars = {{"NOVRADEX_LINE", "fd:3"}, {"NOVRADEX_TELNET", "0"}, {"DSZLOG", "/tmp/dsz"}};
  const OptionEnvironment env(base, {{"NOVRADEX_LINE", "fd:5"}});
  EXPECT_EQ(env.getOr("NOVRADEX_LINE", ""), "fd:5");
  EXPECT_EQ(env.getOr("NOVRADEX_TELNET", ""), "0");
  EXPECT_EQ(env.getOr("DSZLOG", ""), "/tmp/dsz");
  EXPECT_FALSE(env.get("NOVRADEX_LOCAL").has_value());
}

TEST(Version, NamesTheProgramAndItsVersion) {
  const std::string v = versionText();
  ASSERT_EQ(v.rfind("novradex ", 0), 0u) << v;
  EXPECT_NE(v.find_first_of("0123456789", 9), std::string::npos) << v;
  EXPECT_EQ(v.find('\n'), std::string::npos);
}

class StartWithOptions : public ::testing::Test {
 protected:
  testing::DoorFixture f;
};

TEST_F(StartWithOptions, HelpPrintsTheUsageAtOnceAndEnds) {
  EXPECT_EQ(f.start({"--help"}), 0);
  EXPECT_NE(f.out.find("Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR\n"), std::string::npos);
  EXPECT_NE(f.out.find("  --line=LINE"), std::string::npos);
  EXPECT_EQ(f.out.find("Pausing"), std::string::npos);
  EXPECT_LT(f.clock.elapsedMillis(), 100);
}

TEST_F(StartWithOptions, VersionIsOneLine) {
  EXPECT_EQ(f.start({"NOVRADEX.CNF", "--version"}), 0);
  EXPECT_EQ(f.out, versionText() + "\n");
}

TEST_F(StartWithOptions, NodeOptionTakesThePlaceOfWordThree) {
  f.writeConfig(3);
  f.door->hooks.openCallerLine = [](Door&) {};
  // The drop file is missing: the start ends at the drop file, its words read.
  f.start({"NOVRADEX.CNF", f.systemDir, "4", "--node=17", "--line=x"});
  EXPECT_EQ(f.door->word3, "17");
  EXPECT_EQ(f.door->word2, f.systemDir);
  EXPECT_EQ(f.door->commandTail.find("--"), std::string::npos);
}

}  // namespace
}  // namespace door

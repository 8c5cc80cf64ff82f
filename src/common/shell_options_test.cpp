/*
 * Runs takeShellOptions over a table of command lines, one named test per row, and compares the
 * option found, the offending word and the words left in the vector. The fixture holds no state;
 * each row arrives through GetParam. A separate test pins the exact text of versionLine.
 */
#include "common/shell_options.h"

#include <gtest/gtest.h>

namespace {

using common::ShellOption;

struct Case {
  const char* name;
  std::vector<std::string> args;
  ShellOption option;
  std::string bad;
  std::vector<std::string> left;  // what the program reads afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// a failure then shows the row's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TakeShellOptions : public ::testing::TestWithParam<Case> {};

TEST_P(TakeShellOptions, SortsTheCommandLine) {
  const Case& c = GetParam();
  // takeShellOptions edits the vector in place and the row is const, so it works on a copy.
  std::vector<std::string> args = c.args;
  const common::ShellOptions got = common::takeShellOptions(args);
  EXPECT_EQ(got.option, c.option);
  EXPECT_EQ(got.bad, c.bad);
  // The last field counts only in None rows; left empty beside Help, Version or Bad, it checks
  // nothing.
  if (c.option == ShellOption::None) {
    EXPECT_EQ(args, c.left);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TakeShellOptions,
    ::testing::Values(Case{"Nothing", {}, ShellOption::None, "", {}},
                      Case{"DosWords", {"NOVRA212.LST", "/NO43"}, ShellOption::None, "", {"NOVRA212.LST", "/NO43"}},
                      Case{"Help", {"--help"}, ShellOption::Help, "", {}},
                      Case{"Version", {"--version"}, ShellOption::Version, "", {}},
                      Case{"UnknownOption", {"--helpme"}, ShellOption::Bad, "--helpme", {}},
                      Case{"UpperCaseIsNotHelp", {"--HELP"}, ShellOption::Bad, "--HELP", {}},
                      Case{"HelpBesideAFile", {"NOVRA212.LST", "--help"}, ShellOption::Bad, "--help", {}},
                      Case{"ValueOnAnOption", {"--version=2"}, ShellOption::Bad, "--version=2", {}},
                      Case{"SingleDashIsAWord", {"-x"}, ShellOption::None, "", {"-x"}},
                      Case{"DoubleDashEndsOptions", {"--", "--help"}, ShellOption::None, "", {"--help"}}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(VersionLine, NamesTheProgramAndTheProjectVersion) {
  EXPECT_EQ(common::versionLine("loknovr"), std::string("loknovr ") + NOVRA_TEST_VERSION);
}

}  // namespace

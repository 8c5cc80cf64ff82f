// The real novradex program on a pseudo-terminal, as a sysop starts it.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/config_file.h"
#include "testing/built_programs.h"
#include "testing/headless_program.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {

struct ProgramRun {
  std::string output;
  int status = -1;
  std::size_t repliesTyped = 0;  // how far the script got
};

std::string programPath() { return novra_testing::builtProgram("novradex"); }

// What a terminal shows after these bytes: the renderer redraws only the
// cells that change, so a text on screen need not stand whole in the bytes.
std::string screenOf(const std::string& bytes) {
  novra_testing::VtScreen vt(25, 80);
  vt.feed(bytes);
  return vt.screenText();
}

// Starts the program on a pty in `workDir`; whenever the screen so far
// shows the next trigger, types its reply. Gives up after 20 seconds so
// that a broken program cannot hang the suite.
ProgramRun runOnPty(const std::vector<std::string>& args, const std::string& workDir,
             std::vector<std::pair<std::string, std::string>> script) {
  std::vector<std::string> words{programPath()};
  words.insert(words.end(), args.begin(), args.end());
  novra_testing::PtyProgram program(words, workDir);
  novra_testing::LinePeer& terminal = program.terminal();
  ProgramRun run;
  for (const auto& [trigger, reply] : script) {
    if (!terminal.waitForScreen(trigger)) break;
    terminal.send(reply);
    ++run.repliesTyped;
  }
  run.status = program.finish();
  run.output = terminal.seen;
  return run;
}

struct BadStart {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> shows;
};

class ProgramBadCommandLine : public ::testing::TestWithParam<BadStart> {};

TEST_P(ProgramBadCommandLine, ShowsTheUsageAndEndsWithZero) {
  novra_testing::TempDir dir;
  dir.write("pcb/x", "");
  std::vector<std::string> args = GetParam().args;
  for (auto& a : args) {
    if (a.rfind("@", 0) == 0) a = dir.path() + a.substr(1);
  }
  // Any key cuts the 5-second pause short.
  ProgramRun r = runOnPty(args, dir.path(), {{"Pausing", " "}});
  EXPECT_EQ(r.status, 0);
  std::string screen = screenOf(r.output);
  EXPECT_NE(screen.find("Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Pausing for 5 seconds (press any key)..."), std::string::npos);
  for (const std::string& s : GetParam().shows) {
    EXPECT_NE(screen.find(s), std::string::npos) << s << "\n" << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramBadCommandLine,
    ::testing::Values(BadStart{"NoArguments", {}, {}},
                      BadStart{"MissingConfig", {"@/none.cnf", "@/pcb"}, {"ERROR - ", "none.cnf not found"}},
                      BadStart{"MissingDirectory", {"@/none.cnf", "@/nodir"}, {"nodir invalid location"}}),
    [](const ::testing::TestParamInfo<BadStart>& p) { return std::string(p.param.name); });

TEST(Program, LocalSessionReachesThePromptAndQuits) {
  novra_testing::TempDir dir;
  door::DoorConfig c;
  c.bbsType = 3;
  c.listDirectory = dir.path() + "/";
  c.downloadDirectory = "NONE";
  dir.write("NOVRADEX.CNF", door::formatConfig(c));
  dir.write("NOVRA123.LST", "The NOVRA list\r\n");  // the door needs a list to start
  std::string doorSys = "COM0:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n"
                        "\r\n\r\n\r\n30\r\n";
  dir.write("pcb/DOOR.SYS", doorSys);
  // The welcome screen shipped beside the program comes first.
  ProgramRun r = runOnPty({dir.path() + "/NOVRADEX.CNF", dir.path() + "/pcb"}, dir.path(),
                          {{"Press (Enter) to continue", "\r"}, {"(30 min. left) NOVRADEX Command?", "Q\r"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.repliesTyped, 2u);  // the prompt was on screen and Q was typed there
  EXPECT_NE(r.output.find("\x1b[?1049l"), std::string::npos);  // the terminal is given back
}

}  // namespace

namespace {

// As a BBS starts it: no terminal at all. The usage text goes to standard
// output, or to standard error when standard output is the caller's line;
// without a keyboard the pause runs its full 5 seconds.
struct Headless {
  const char* name;
  const char* line;  // NOVRADEX_LINE, or null
  bool onStdout;
};

class ProgramHeadless : public ::testing::TestWithParam<Headless> {};

TEST_P(ProgramHeadless, UsageGoesWhereTheSysopReadsIt) {
  novra_testing::ChildSetup setup;
  if (GetParam().line) setup.env.push_back(std::string("NOVRADEX_LINE=") + GetParam().line);
  const novra_testing::HeadlessRun run = novra_testing::runHeadless({programPath()}, setup);
  const std::string &stdoutText = run.out, &stderrText = run.err;
  EXPECT_EQ(run.status, 0);  // exited, with 0
  const std::string& expected = GetParam().onStdout ? stdoutText : stderrText;
  const std::string& other = GetParam().onStdout ? stderrText : stdoutText;
  EXPECT_NE(expected.find("Usage:    novradex /L\n"), std::string::npos) << expected;
  EXPECT_EQ(other, "");
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgramHeadless,
                         ::testing::Values(Headless{"NoLine", nullptr, true}, Headless{"Stdio", "stdio", false}),
                         [](const ::testing::TestParamInfo<Headless>& p) { return std::string(p.param.name); });

}  // namespace

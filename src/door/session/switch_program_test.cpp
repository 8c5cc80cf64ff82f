// The command line's switches in the real novradex program: a system
// directory whose name ends like a switch serves the caller, and the
// sysop's modes started without a terminal say so and end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"

namespace {

struct SystemDir {
  const char* name;
  std::string dir;          // below the door directory
  bool configPath = false;  // the configuration named by its whole path
};

void PrintTo(const SystemDir& c, std::ostream* os) { *os << c.dir; }

class SwitchLikeSystemDirectory : public ::testing::TestWithParam<SystemDir> {};

// As a Linux BBS runs a native door: the caller on the door's stdio, the
// drop file in a directory whose name ends like a switch, or whose path is
// longer than a DOS command tail or holds a blank.
TEST_P(SwitchLikeSystemDirectory, ServesTheCaller) {
  ::signal(SIGPIPE, SIG_IGN);  // a door that ended early must fail the test, not end it
  door::testing::BuiltDoor door;
  const std::string system = door.dir.path() + "/" + GetParam().dir;
  door.writeDoorSys(GetParam().dir);
  int toDoor[2], fromDoor[2];
  ASSERT_EQ(::pipe2(toDoor, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromDoor, O_CLOEXEC), 0);
  const int err = ::open(door.dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::string config = GetParam().configPath ? door.dir.file("NOVRADEX.CNF") : "NOVRADEX.CNF";
  const pid_t pid = novra_testing::startHeadless({door.program(), config, system}, toDoor[0],
                                                 fromDoor[1], err, {"NOVRADEX_LINE=stdio"});
  ::close(toDoor[0]);
  ::close(fromDoor[1]);
  ::close(err);
  novra_testing::LinePeer caller;
  caller.fd = fromDoor[0];
  caller.writeFd = toDoor[1];

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen << door.dir.read("stderr.txt");
  const std::size_t at = caller.seen.size();
  caller.answer("Q");
  EXPECT_TRUE(caller.waitFor("NOVRADEX", at));  // the closing notice
  EXPECT_EQ(novra_testing::finishChild(pid), 0);
  ::close(fromDoor[0]);
  ::close(toDoor[1]);
  EXPECT_EQ(door.dir.read("stderr.txt"), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchLikeSystemDirectory,
                         ::testing::Values(SystemDir{"EndsInL", "bbs/l"}, SystemDir{"EndsInReg", "bbs/reg"},
                                           SystemDir{"EndsInCapitalL", "node/L"},
                                           SystemDir{"LongPaths", "nodes/" + std::string(70, 'n') + "/1", true},
                                           SystemDir{"BlankInThePath", "bbs/node 1/l", true}),
                         [](const ::testing::TestParamInfo<SystemDir>& p) { return std::string(p.param.name); });

struct SysopMode {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const SysopMode& c, std::ostream* os) { *os << c.name; }

class SysopModeWithoutTerminal : public ::testing::TestWithParam<SysopMode> {};

// `novradex /L </dev/null >file`: no terminal for the sysop's screen and
// keys, so the program says so on standard error and ends.
TEST_P(SysopModeWithoutTerminal, SaysItNeedsATerminalAndEnds) {
  door::testing::BuiltDoor door;
  const std::string program = door.dir.read("LOKNOVR.EXE");
  const int out = ::open(door.dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(door.dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<std::string> words{door.program()};
  words.insert(words.end(), GetParam().args.begin(), GetParam().args.end());
  const pid_t pid = novra_testing::startHeadless(words, -1, out, err);
  ::close(out);
  ::close(err);
  EXPECT_EQ(novra_testing::finishChild(pid), 0);
  EXPECT_EQ(door.dir.read("stderr.txt"), GetParam().message);
  EXPECT_EQ(door.dir.read("stdout.txt"), "");
  EXPECT_EQ(door.dir.read("LOKNOVR.EXE"), program);
  EXPECT_FALSE(door.dir.exists("LOKNOVR.ZIP"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SysopModeWithoutTerminal,
    ::testing::Values(SysopMode{"Maintenance", {"/L"}, "NOVRADEX /L needs a terminal\n"},
                      SysopMode{"MaintenanceInLowerCase", {"/l", "NOBEEP"}, "NOVRADEX /L needs a terminal\n"},
                      SysopMode{"Personalisation", {"NOVRADEX.CNF", "/REG"}, "NOVRADEX /REG needs a terminal\n"}),
    [](const ::testing::TestParamInfo<SysopMode>& p) { return std::string(p.param.name); });

}  // namespace

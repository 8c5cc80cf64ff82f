// The real novradex started with options on its command line, as BBS
// packages that cannot set a door's environment start it, and with the
// DORINFOn.DEF spellings BBSes write for nodes 10 and up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"

namespace {

using Args = std::vector<std::string>;

// A DORINFOn.DEF for a caller on COM1 whose first name is `first`.
std::string dorinfo(const std::string& first) {
  return "Test BBS\r\nSYS\r\nOP\r\nCOM1\r\n19200 BAUD,N,8,1\r\n0\r\n" + first + "\r\nJONES\r\nTown\r\n1\r\n20\r\n30\r\n";
}

// A door directory configured for DORINFOn.DEF (graphics when not 0).
struct DorinfoDoor : door::testing::BuiltDoor {
  DorinfoDoor() {
    door::DoorConfig c = config();
    c.bbsType = door::bbs::DorinfoNonZero;
    writeConfig(c);
  }
};

// Starts the door headless with `line` as descriptor `at`, no NOVRADEX_LINE.
pid_t startWithLineAt(const Args& args, int line, int at) {
  novra_testing::ChildSetup setup;
  setup.beforeExec = [line, at] {
    ::dup2(line, at);
    ::fcntl(at, F_SETFD, 0);
  };
  return novra_testing::startChild(args, setup);
}

Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Telnet's IAC WILL NAWS, as a client sends it unasked.
const std::string kTelnetCommand = "\xff\xfb\x1f";

// Mystic passes the line and telnet as arguments after its usual words.
TEST(StartOptionsProgram, MysticLineWithTheSocketAndTelnetAfterTheWords) {
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");  // COM1, which the option overrides
  novra_testing::LinePeer caller;
  const int line = caller.openSocketPair();
  ASSERT_GE(line, 0);
  novra_testing::PtyPair sysopPty;
  novra_testing::LinePeer sysop;
  sysop.fd = sysopPty.master;
  const pid_t pid =
      startWithLineAt(door.args() + Args{"--line=fd:5", "--telnet", "--local=" + sysopPty.name}, line, 5);
  ::close(line);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  EXPECT_TRUE(sysop.waitFor("JOHN SMITH")) << sysop.seen;  // the sysop's screen --local named
  const std::size_t at = caller.seen.size();
  caller.answer("X" + kTelnetCommand);  // the telnet command is not typed into the prompt
  EXPECT_TRUE(caller.waitFor("Expert mode is now on John", at)) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  ::close(caller.fd);
}

// ENiGMA's socket mode: the door connects to the port the BBS listens on,
// all of it from templates in the arguments, options first.
TEST(StartOptionsProgram, EnigmaLineWithNodeSocketAndCharsetBeforeTheWords) {
  DorinfoDoor door;
  door.dir.write("pcb/DORINFO3.DEF", dorinfo("Ren\x82"));  // CP437 e acute
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string port = std::to_string(ntohs(addr.sin_port));

  const Args args = {door.program(), "--node=3", "--line=tcp:127.0.0.1:" + port, "--charset=utf8",
                     door.dir.file("NOVRADEX.CNF"), door.dir.path() + "/pcb"};
  const pid_t pid = novra_testing::startChild(args, {});
  pollfd p{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the door never connected";
  novra_testing::LinePeer caller;
  caller.fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ::close(listener);
  ASSERT_GE(caller.fd, 0);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  caller.answer("X");
  EXPECT_TRUE(caller.waitFor("Expert mode is now on Ren\xc3\xa9", at)) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  ::close(caller.fd);
}

TEST(StartOptionsProgram, HelpPrintsTheUsageAtOnceOnStandardOutput) {
  door::testing::BuiltDoor door;
  const novra_testing::HeadlessRun run = novra_testing::runHeadless({door.program(), "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("\nDoor batch file command\nUsage:    NOVRADEX CONFIG_FILE SYSTEM_DIR\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("  --line=LINE "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Pausing"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\x1b"), std::string::npos);  // plain text, no screen drawn
  EXPECT_EQ(run.err, "");
}

// The version the project line of CMakeLists.txt gives.
std::string projectVersion() {
  std::ifstream in(std::string(NOVRA_TEST_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string s = text.str();
  return std::regex_search(s, m, std::regex(R"(project\(novradex VERSION ([0-9.]+))")) ? m[1].str() : "?";
}

TEST(StartOptionsProgram, VersionIsOneLineWithTheProjectsVersion) {
  door::testing::BuiltDoor door;
  const novra_testing::HeadlessRun run =
      novra_testing::runHeadless({door.program(), "NOVRADEX.CNF", "--version", door.dir.path() + "/pcb"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "novradex " + projectVersion() + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(StartOptionsProgram, UnknownOptionIsSaidWithTheUsage) {
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");
  novra_testing::ChildSetup setup;
  setup.env = {"NOVRADEX_LINE=/nonexistent/tty"};  // a door that tried a session ends at once
  const novra_testing::HeadlessRun run = novra_testing::runHeadless(door.args() + Args{"--lines=fd:3"}, setup);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("ERROR - --lines=fd:3 unknown option\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR"), std::string::npos) << run.out;
  EXPECT_EQ(door.log().find("Error opening line"), std::string::npos) << door.log();  // no session was tried
}

struct SpellingCase {
  const char* name;
  const char* node;  // word 3
  const char* file;  // the only DORINFO in the system directory
};

class DorinfoSpellingProgram : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(DorinfoSpellingProgram, ServesTheCaller) {
  const SpellingCase& c = GetParam();
  DorinfoDoor door;
  door.dir.write(std::string("pcb/") + c.file, dorinfo("ALICE"));
  novra_testing::LinePeer caller;
  novra_testing::ChildSetup setup;
  setup.line = caller.openSocketPair();  // NOVRADEX_LINE=fd:3
  ASSERT_GE(setup.line, 0);
  const pid_t pid = novra_testing::startChild(door.args() + Args{c.node}, setup);
  ::close(setup.line);
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const std::size_t at = caller.seen.size();
  caller.answer("X");
  EXPECT_TRUE(caller.waitFor("Expert mode is now on Alice", at)) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  EXPECT_EQ(door.log().find("Error"), std::string::npos) << door.log();
  ::close(caller.fd);
}

INSTANTIATE_TEST_SUITE_P(Cases, DorinfoSpellingProgram,
                         ::testing::Values(SpellingCase{"LetterAForNodeTen", "10", "DORINFOA.DEF"},
                                           SpellingCase{"LowerCaseFixedOneForNodeTwelve", "12", "dorinfo1.def"}),
                         [](const ::testing::TestParamInfo<SpellingCase>& p) { return std::string(p.param.name); });

}  // namespace

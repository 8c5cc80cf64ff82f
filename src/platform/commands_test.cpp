#include "platform/commands.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace platform {
namespace {

// What a program wrote to the door's stdout and stderr.
struct Captured {
  int status;
  std::string out;
};

Captured capture(const std::function<int()>& run) {
  novra_testing::TempDir dir;
  std::string path = dir.file("out");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::fflush(stdout);
  int savedOut = dup(1), savedErr = dup(2);
  dup2(fd, 1);
  dup2(fd, 2);
  ::close(fd);
  int status = run();
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  return {status, dir.read("out")};
}

TEST(SystemCommandRunner, ArgumentsReachTheProgramAsTheyAre) {
  SystemCommandRunner runner;
  auto r = capture([&] { return runner.run({"printf", "%s|", "a;echo b", "$(id)", "*", "x y"}, {}); });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a;echo b|$(id)|*|x y|");
}

TEST(SystemCommandRunner, ACompanionWorksWhileTheProgramRunsAndIsToldOfItsEnd) {
  SystemCommandRunner runner;
  int toProgram[2];
  ASSERT_EQ(::pipe2(toProgram, O_CLOEXEC), 0);
  RunOptions options;
  options.inheritFds = {toProgram[0]};
  bool endSeen = false;
  // The program waits for the companion's word, so the companion runs while it does.
  const int status = runner.runAlongside(
      {"sh", "-c", "read word <&" + std::to_string(toProgram[0]) + " && exit 3"}, options, [&](int ended) {
        ::close(toProgram[0]);
        EXPECT_GE(ended, 0);
        EXPECT_EQ(::write(toProgram[1], "go\n", 3), 3);
        pollfd p{ended, POLLIN, 0};
        endSeen = ::poll(&p, 1, 20000) == 1;
        return false;
      });
  ::close(toProgram[1]);
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(endSeen);
}

// Whether process `pid` still exists (a zombie counts as gone).
bool running(pid_t pid) {
  std::string stat;
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return false;
  stat.assign(buf, static_cast<std::size_t>(n));
  const std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// A program whose child ignores the polite signal, and one that leaves a
// child behind when it ends by itself: the door's end of the program
// leaves nothing of either running.
TEST(SystemCommandRunner, AProgramEndedWithItsGroupLeavesNothingRunning) {
  struct Case {
    const char* what;
    const char* script;  // its child says its number on descriptor 3
    bool endIt;
  };
  const Case cases[] = {
      {"ended by the companion, a child ignoring SIGTERM",
       "trap '' TERM; sh -c 'echo $$ >&3; while :; do sleep 1; done' & wait", true},
      {"ended by itself, a child left behind", "sh -c 'echo $$ >&3; exec sleep 60' & exit 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    SystemCommandRunner runner;
    RunOptions options;
    options.ownGroup = true;
    options.lineFd = report[1];
    pid_t child = -1;
    const auto started = std::chrono::steady_clock::now();
    runner.runAlongside({"sh", "-c", c.script}, options, [&](int) {
      ::close(report[1]);
      std::string number;
      char ch;
      while (::read(report[0], &ch, 1) == 1 && ch != '\n') number += ch;
      child = static_cast<pid_t>(std::atoi(number.c_str()));
      return c.endIt;
    });
    const auto took = std::chrono::steady_clock::now() - started;
    ::close(report[0]);
    ASSERT_GT(child, 0);
    // A killed process is gone once the kernel has ended it, a moment later.
    for (int i = 0; i < 250 && running(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(running(child));
    EXPECT_LT(took, std::chrono::seconds(10));
  }
}

TEST(SystemCommandRunner, StandardInputIsTheNullDevice) {
  SystemCommandRunner runner;
  auto r = capture([&] { return runner.run({"readlink", "/proc/self/fd/0"}, {}); });
  EXPECT_EQ(r.out, "/dev/null\n");
}

TEST(SystemCommandRunner, DiscardedOutputGoesNowhere) {
  SystemCommandRunner runner;
  RunOptions quiet;
  quiet.discardOutput = true;
  auto r = capture([&] { return runner.runShell("echo out; echo err >&2; exit 3", quiet); });
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  auto shown = capture([&] { return runner.runShell("echo out; echo err >&2", {}); });
  EXPECT_EQ(shown.out, "out\nerr\n");
}

TEST(SystemCommandRunner, RunsInTheWorkingDirectory) {
  novra_testing::TempDir dir;
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  SystemCommandRunner runner;
  RunOptions o;
  o.workDir = dir.path();
  auto r = capture([&] { return runner.run({"pwd", "-P"}, o); });
  EXPECT_EQ(r.out, std::string(real) + "\n");
}

TEST(SystemCommandRunner, VariablesAreSetForTheProgramOnly) {
  ::setenv("NOVRA_TEST_KEPT", "door", 1);
  ::setenv("NOVRA_TEST_OVER", "door", 1);
  SystemCommandRunner runner;
  RunOptions o;
  o.variables = {"NOVRA_TEST_OVER=program", "NOVRA_TEST_NEW=a=b"};
  auto r = capture([&] {
    return runner.run({"sh", "-c", "printf '%s|%s|%s' \"$NOVRA_TEST_KEPT\" \"$NOVRA_TEST_OVER\" \"$NOVRA_TEST_NEW\""}, o);
  });
  EXPECT_EQ(r.out, "door|program|a=b");
  EXPECT_STREQ(std::getenv("NOVRA_TEST_OVER"), "door");
  EXPECT_EQ(std::getenv("NOVRA_TEST_NEW"), nullptr);
  ::unsetenv("NOVRA_TEST_KEPT");
  ::unsetenv("NOVRA_TEST_OVER");
}

TEST(SystemCommandRunner, OnlyTheNamedDescriptorsAreInherited) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  SystemCommandRunner runner;
  std::string script = "echo hi >&" + std::to_string(p[1]);
  RunOptions quiet;
  quiet.discardOutput = true;
  EXPECT_NE(runner.run({"sh", "-c", script}, quiet), 0);  // closed on exec
  RunOptions handed = quiet;
  handed.inheritFds = {p[1]};
  EXPECT_EQ(runner.run({"sh", "-c", script}, handed), 0);
  EXPECT_TRUE(fcntl(p[1], F_GETFD) & FD_CLOEXEC);  // unchanged in the door
  ::close(p[1]);
  char buf[8] = {};
  EXPECT_EQ(::read(p[0], buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf), "hi\n");
  ::close(p[0]);
}

// The caller's line reaches a script as descriptor 3 whatever its number
// in the door: dash takes no two-digit descriptor in <&N.
TEST(SystemCommandRunner, TheLineIsTheProgramsDescriptorThree) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  const int line = ::fcntl(p[1], F_DUPFD_CLOEXEC, 23);
  ASSERT_GE(line, 10);
  SystemCommandRunner runner;
  RunOptions handed;
  handed.discardOutput = true;
  handed.lineFd = line;
  EXPECT_EQ(runner.run({"/bin/sh", "-c", "echo hi >&3"}, handed), 0);
  EXPECT_TRUE(fcntl(line, F_GETFD) & FD_CLOEXEC);  // unchanged in the door
  ::close(line);
  ::close(p[1]);
  char buf[8] = {};
  EXPECT_EQ(::read(p[0], buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf), "hi\n");
  ::close(p[0]);
}

// An extractor's data reaches the door as it comes, on standard output or
// on the descriptor it opens by name; never its messages.
TEST(SystemCommandRunner, DataChannelsReachTheDoor) {
  SystemCommandRunner runner;
  struct Case {
    const char* name;
    DataChannel channel;
    std::string script;
  } cases[] = {
      {"standard output", DataChannel::StandardOutput, "echo data; echo message >&2"},
      {"named descriptor", DataChannel::NamedDescriptor,
       "echo data > " + dataDescriptorName() + "; echo message; echo message >&2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string taken;
    auto r = capture([&] {
      return runner.runReading({"sh", "-c", c.script}, {}, c.channel, [&](std::string_view bytes) {
        taken += bytes;
        return true;
      });
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(taken, "data\n");
  }
}

// A door that can take no more (a full disk) closes its end: the program
// stops at its next write instead of waiting.
TEST(SystemCommandRunner, ASinkThatStopsEndsTheProgram) {
  SystemCommandRunner runner;
  std::size_t taken = 0;
  const int status = runner.runReading({"sh", "-c", "while :; do echo more data; done"}, {},
                                       DataChannel::StandardOutput, [&](std::string_view bytes) {
                                         taken += bytes.size();
                                         return taken < 100000;
                                       });
  EXPECT_NE(status, 0);
  EXPECT_GE(taken, 100000u);
}

TEST(SystemCommandRunner, NoTerminalMeansASessionOfItsOwn) {
  SystemCommandRunner runner;
  // Field 6 of /proc/PID/stat is the session: the shell leads its own.
  const std::string leadsSession = "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ]";
  RunOptions own;
  own.noTerminal = true;
  EXPECT_EQ(runner.run({"sh", "-c", leadsSession}, own), 0);
  EXPECT_NE(runner.run({"sh", "-c", leadsSession}, {}), 0);
}

TEST(SystemCommandRunner, StatusOfPrograms) {
  SystemCommandRunner runner;
  RunOptions bad;
  bad.workDir = "/no/such/dir";
  struct Case {
    const char* name;
    std::function<int()> run;
    int status;
  } cases[] = {
      {"exit code", [&] { return runner.run({"sh", "-c", "exit 7"}, {}); }, 7},
      {"shell exit code", [&] { return runner.runShell("false", {}); }, 1},
      {"killed by a signal", [&] { return runner.runShell("kill -TERM $$", {}); }, 128 + 15},
      {"missing program", [&] { return runner.run({"no-such-program-novra"}, {}); }, kNotRun},
      {"empty argv", [&] { return runner.run({}, {}); }, kNotRun},
      {"missing directory", [&] { return runner.run({"true"}, bad); }, kNotRun},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.status);
  }
}

}  // namespace
}  // namespace platform

#include "platform/commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>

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

// An extractor's output into a file the door made: its standard output,
// or a descriptor it opens by name; never its messages.
TEST(SystemCommandRunner, OutputIntoTheDoorsOwnFile) {
  novra_testing::TempDir dir;
  const int fd = ::open(dir.file("out").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  SystemCommandRunner runner;
  RunOptions toFile;
  toFile.outputFd = fd;
  auto r = capture([&] { return runner.runShell("echo data; echo message >&2", toFile); });
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("out"), "data\n");

  RunOptions byName;
  byName.discardOutput = true;
  byName.inheritFds = {fd};
  EXPECT_EQ(runner.run({"sh", "-c", "echo named > " + inheritedFileName(fd) + "; echo message"}, byName), 0);
  EXPECT_EQ(dir.read("out"), "named\n");
  ::close(fd);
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

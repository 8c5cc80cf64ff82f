// The real novr-xlt on a terminal: tmux gives it an 80 x 25 pane, the test
// types the answers and reads the pane back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "converter/macro_conversion.h"
#include "converter/screen_files.h"
#include "testing/temp_dir.h"

// Each test starts the converter in a detached tmux session over a scratch directory, waits for a
// prompt to show in the captured pane, types the answer, and waits for the pane to die before it
// compares the files left on disk. Every tmux call goes through one helper that spawns a process
// and collects its output and exit status. The order matters: an answer goes out after its prompt
// is seen, and the files are read once the program has ended. Where tmux is not installed, the
// tests skip themselves.
extern char** environ;

namespace converter {
namespace {

// Runs a program with its arguments (no shell); its standard output and
// exit status.
struct Ran {
  // Stays -1 when the pipe or the spawn fails or a signal ends the program, so a test for 0 covers
  // those cases too.
  int status = -1;
  std::string out;
};
// A program that stays behind (the tmux server) gets no pipe to hold open.
Ran runProgram(const std::vector<std::string>& args, bool capture = true) {
  Ran r;
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy made as descriptor 1.
  // With capture off, a write end inherited by the tmux server would keep the read loop from
  // reaching end of file.
  if (::pipe2(fds, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture)
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers lead into `args`, which must stay unchanged until the spawn has returned.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc == 0) {
    // Reads to end of file before waiting: a child that fills the pipe would block and never exit
    // if the wait came first. With capture off nobody holds the write end, so the loop ends at
    // once.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
    int st = 0;
    if (::waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
  }
  ::close(fds[0]);
  return r;
}

bool haveTmux() { return runProgram({"tmux", "-V"}).status == 0; }

class Tmux {
 public:
  // The process id gives each test process a tmux server of its own, apart from the user's and
  // from parallel runs.
  Tmux() : socket_("novr-xlt-test-" + std::to_string(::getpid())) {}
  // Also runs when an ASSERT leaves the test early. The tests declare their TempDir first, so the
  // directory object outlives the server.
  ~Tmux() { run({"kill-server"}, false); }
  Ran run(std::vector<std::string> args, bool capture = true) {
    // These are tmux's global options and must stand before the command. The empty configuration
    // keeps the user's settings out.
    args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    return runProgram(args, capture);
  }
  std::string pane() { return run({"capture-pane", "-p", "-t", "xlt"}).out; }
  std::string format(const std::string& f) { return run({"display-message", "-p", "-t", "xlt", f}).out; }
  // Polls until `done` holds, for at most `seconds`.
  template <class Pred>
  bool waitFor(Pred done, int seconds = 10) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < limit) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, for a condition that came true during the final sleep.
    return done();
  }
  bool waitForText(const std::string& text, int seconds = 10) {
    return waitFor([&] { return pane().find(text) != std::string::npos; }, seconds);
  }
  // Starts the program in an 80 x 25 pane that stays after it has ended.
  bool start(const std::string& program, const std::string& directory) {
    if (run({"new-session", "-d", "-s", "xlt", "-x", "80", "-y", "25", "-c", directory, "-e", "TERM=xterm", program},
            false)
            .status != 0)
      return false;
    // Without this the pane would close with the program, and neither its end nor its last screen
    // could be read.
    run({"set-option", "-t", "xlt", "remain-on-exit", "on"});
    return true;
  }
  bool waitForEnd() {
    return waitFor([&] { return format("#{pane_dead}").starts_with("1"); });
  }

 private:
  std::string socket_;
};

TEST(NovrXltOnTerminal, ConvertsToWildcatAndKeepsTheCopies) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const char* bin = std::getenv("NOVRA_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string program = std::string(bin) + "/novr-xlt";
  ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;

  novra_testing::TempDir dir;
  for (std::string_view name : kScreenNames) dir.write(name, "@CLS@@X1F" + std::string(name) + "\r\n@X0Eend\r\n");

  Tmux tmux;
  ASSERT_TRUE(tmux.start(program, dir.path()));

  ASSERT_TRUE(tmux.waitForText("Enter the file type (1,2) or (Enter) to quit?")) << tmux.pane();
  const std::string first = tmux.pane();
  EXPECT_NE(first.find("Default  PCBoard              Converted WC 3.x   Converted `no macros' style"),
            std::string::npos);
  // Counted from the first BRAND, the names start at offsets 0, 30, 49 and 62; 30 and 49 are also
  // where the two Converted headings start, counted from Default.
  EXPECT_NE(first.find("BRAND" + std::string(25, ' ') + "BRAND" + std::string(14, ' ') + "BRAND" + std::string(8, ' ') + "BRANDG"), std::string::npos);
  EXPECT_NE(first.find("\u2553"), std::string::npos) << "the frame's corner is drawn as its CP437 glyph";

  tmux.run({"send-keys", "-t", "xlt", "1", "Enter"});
  ASSERT_TRUE(tmux.waitForText("Enter your selection (S,D)?")) << tmux.pane();
  EXPECT_NE(tmux.pane().find("(D)elete the default files."), std::string::npos);

  tmux.run({"send-keys", "-t", "xlt", "S", "Enter"});
  ASSERT_TRUE(tmux.waitForEnd()) << tmux.pane();
  // tmux fills in the status only once it has reaped the program, which may
  // come after the pane is seen dead.
  const std::string status = tmux.format("#{pane_dead_status}");
  // A status not yet filled in prints as a bare newline and is let through.
  if (status != "\n") {
    EXPECT_EQ(status, "0\n");
  }
  // Both prompts contain this word, so one search rules out both.
  EXPECT_EQ(tmux.pane().find("Enter"), std::string::npos) << "the screen is left clear";

  for (std::string_view name : kScreenNames) {
    SCOPED_TRACE(std::string(name));
    const std::string original = "@CLS@@X1F" + std::string(name) + "\r\n@X0Eend\r\n";
    EXPECT_EQ(dir.read(std::string(name) + ".PCB"), original);
    // The expected text comes from the converter's own function, so this checks the program's file
    // handling, not the conversion rules.
    EXPECT_EQ(dir.read(name), convertScreen(original, MacroKind::Wildcat, name));
  }
}

// One line of 2 MB, thick with codes, through both passes of choice 2.
TEST(NovrXltOnTerminal, ConvertsAScreenWithOneVeryLongLine) {
  if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
  const char* bin = std::getenv("NOVRA_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string program = std::string(bin) + "/novr-xlt";

  constexpr int kUnits = 200000;  // 10 bytes each
  std::string line = "@X0Ex", plain = "x", ansi = "\x1b[40m\x1b[2J\x1b[H\x1b[0;1;33;40m";
  for (int i = 0; i < kUnits; ++i) {
    // One unit shrinks to the 2 bytes `ab` in the plain screen. In the ANSI screen it grows to 14:
    // an 8-byte escape sequence, `ab`, and the second code left as text.
    line += "@X1Fab@X0C";
    plain += "ab";
    ansi += "\x1b[37;44mab@X0C";
  }
  novra_testing::TempDir dir;
  // The other ten screens are absent, so the run also has to pass over missing files.
  dir.write("MENU", line + "\r\n");

  Tmux tmux;
  ASSERT_TRUE(tmux.start(program, dir.path()));
  ASSERT_TRUE(tmux.waitForText("Enter the file type (1,2) or (Enter) to quit?")) << tmux.pane();
  tmux.run({"send-keys", "-t", "xlt", "2", "Enter"});
  // A bound against a hang, not a measure of speed.
  ASSERT_TRUE(tmux.waitForText("Enter your selection (S,D)?", 120)) << tmux.pane();
  tmux.run({"send-keys", "-t", "xlt", "D", "Enter"});
  ASSERT_TRUE(tmux.waitForEnd()) << tmux.pane();

  EXPECT_FALSE(dir.exists("MENU.PCB"));
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not the huge
  // strings.
  EXPECT_TRUE(dir.read("MENU") == plain + "\r\n") << "the plain screen differs";
  EXPECT_TRUE(dir.read("MENUG") == ansi + "\r\n") << "the ANSI screen differs";
}

}  // namespace
}  // namespace converter

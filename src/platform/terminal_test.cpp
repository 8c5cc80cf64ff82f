#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/process.h"
#include "testing/vt_screen.h"

namespace {

using platform::FakeEnvironment;

FakeEnvironment envWith(std::map<std::string, std::string> vars) {
  FakeEnvironment e;
  e.vars = std::move(vars);
  return e;
}

TEST(Terminal, ColourUnlessTermIsMissingOrDumbOrNoColorIsSet) {
  struct Case {
    std::map<std::string, std::string> vars;
    bool colour;
  } cases[] = {
      {{{"TERM", "xterm-256color"}}, true},
      {{{"TERM", "linux"}}, true},
      {{}, false},
      {{{"TERM", ""}}, false},
      {{{"TERM", "dumb"}}, false},
      {{{"TERM", "xterm"}, {"NO_COLOR", "1"}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::colourWanted(envWith(c.vars)), c.colour);
}

TEST(Terminal, NothingThatIsNotATerminal) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  EXPECT_EQ(platform::openTerminal(p[0], p[1], envWith({})), nullptr);
  close(p[0]);
  close(p[1]);
  int error = 0;
  EXPECT_EQ(platform::openTerminalDevice("/nonexistent/tty", envWith({}), &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(platform::openTerminalDevice("/dev/null", envWith({}), &error), nullptr);
  EXPECT_EQ(error, ENOTTY);
}

// A pty pair: the program's side is `slave`, the test plays the terminal
// on `master`.
class PtyTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 50;
    ws.ws_col = 100;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    ASSERT_EQ(tcgetattr(slave, &before), 0);
  }
  void TearDown() override {
    close(master);
    close(slave);
  }
  // What the program has written so far.
  std::string output() {
    std::string got;
    pollfd p{master, POLLIN, 0};
    for (int wait = 1000; poll(&p, 1, wait) > 0 && (p.revents & POLLIN) != 0; wait = 50) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  int nextKey(platform::Keyboard& kb) {
    for (int tries = 0; tries < 50; ++tries) {
      if (int k = kb.poll(); k != 0) return k;
      pollfd p{kb.fd(), POLLIN, 0};
      poll(&p, 1, 20);
    }
    return 0;
  }
  int master = -1, slave = -1;
  termios before{};
};

TEST_F(PtyTerminal, RawModeWhileOpenSettingsBackOnRestore) {
  auto term = platform::openTerminal(slave, slave, envWith({{"TERM", "xterm"}}));
  ASSERT_NE(term, nullptr);
  termios now{};
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(now.c_iflag & ICRNL, 0u);
  EXPECT_EQ(now.c_cc[VMIN], 0);
  EXPECT_NE(output().find("\x1b[?1049h"), std::string::npos);
  EXPECT_TRUE(term->caps().colour);
  EXPECT_TRUE(term->caps().rows43Possible);

  term->restore();
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
  EXPECT_EQ(now.c_iflag, before.c_iflag);
  EXPECT_EQ(now.c_oflag, before.c_oflag);
  std::string left = output();
  EXPECT_NE(left.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(left.find("\x1b[?25h"), std::string::npos);

  term->resume();  // taken again after another program had it
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag & ICANON, 0u);
  term.reset();  // and given back when it goes
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
}

TEST_F(PtyTerminal, RestoreHooksGiveTheSettingsBack) {
  auto term = platform::openTerminal(slave, slave, envWith({{"TERM", "xterm"}}));
  ASSERT_NE(term, nullptr);
  platform::runRestoreHooks();
  termios now{};
  ASSERT_EQ(tcgetattr(slave, &now), 0);
  EXPECT_EQ(now.c_lflag, before.c_lflag);
}

TEST_F(PtyTerminal, ScreenDrawnAndKeysReadThroughThePty) {
  auto term = platform::openTerminal(slave, slave, envWith({{"TERM", "xterm"}}));
  ASSERT_NE(term, nullptr);
  platform::TextScreen screen;
  screen.setRenderer(&term->renderer());
  screen.write(2, 3, "\xC9\xCD Hello \x01", 0x1E);
  screen.flush();
  novra_testing::VtScreen vt(50, 100);
  vt.feed(output());
  EXPECT_EQ(vt.rowTrimmed(2), "  ╔═ Hello ☺");
  EXPECT_EQ(vt.pcAttr(2, 5), 0x1E);

  auto& kb = term->keyboard();
  EXPECT_EQ(kb.poll(), 0);
  EXPECT_GE(kb.fd(), 0);
  const char typed[] = "\x1b[Ax\r\x1bOP\xc3\xa9";
  ASSERT_EQ(write(master, typed, sizeof typed - 1), static_cast<ssize_t>(sizeof typed - 1));
  EXPECT_EQ(nextKey(kb), platform::key::Up);
  EXPECT_EQ(nextKey(kb), 'x');
  EXPECT_EQ(nextKey(kb), platform::key::Enter);
  EXPECT_EQ(nextKey(kb), platform::key::F1);
  EXPECT_EQ(nextKey(kb), 0x82);  // e acute
  EXPECT_FALSE(kb.capsLock());
  EXPECT_FALSE(kb.numLock());
}

TEST_F(PtyTerminal, ASmallTerminalIsToldOnceWhatItDidNotShow) {
  winsize ws{};
  ws.ws_row = 20;
  ws.ws_col = 80;
  ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &ws), 0);
  auto term = platform::openTerminal(slave, slave, envWith({{"TERM", "xterm"}}));
  ASSERT_NE(term, nullptr);
  platform::TextScreen screen;
  screen.setRenderer(&term->renderer());
  screen.write(25, 1, "status", 7);
  screen.flush();
  const std::string note = "The 80 x 20 terminal was too small: rows 21 to 25 of the screen were not shown.";
  term->restore();
  std::string left = output();
  const std::size_t leave = left.find("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_NE(left.find(note + "\r", leave), std::string::npos) << left;  // on the sysop's own screen
  term->resume();
  term->restore();
  EXPECT_EQ(output().find(note), std::string::npos);
}

TEST_F(PtyTerminal, DeviceByPathIsOpenedAndSmallTerminalHasNo43Rows) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ASSERT_EQ(ioctl(slave, TIOCSWINSZ, &ws), 0);
  auto term = platform::openTerminalDevice(ptsname(master), envWith({{"TERM", "dumb"}}));
  ASSERT_NE(term, nullptr);
  EXPECT_FALSE(term->caps().colour);
  EXPECT_FALSE(term->caps().rows43Possible);
}

}  // namespace

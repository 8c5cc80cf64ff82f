// The stdio and inherited-descriptor lines over pipes and socketpairs, and
// SIGHUP as carrier loss.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pty.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/line_test_support.h"
#include "platform/signals.h"

namespace platform {
namespace {

using testing::readBytes;
using testing::receive;
using testing::writeAll;

LineOpenResult openLine(const std::string& lineName) { return SystemLineOpener().open(LineRequest{lineName, 0, false, false, {}}); }

// Puts pipes in place of the test's own fd 0 and 1 for one test. Results are
// asserted after restore(), since gtest reports through fd 1.
class StdioOverPipes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(toDoor_), 0);
    ASSERT_EQ(pipe(fromDoor_), 0);
    savedIn_ = dup(0);
    savedOut_ = dup(1);
    dup2(toDoor_[0], 0);
    dup2(fromDoor_[1], 1);
    ::close(toDoor_[0]);
    ::close(fromDoor_[1]);
    installSignalHandlers();  // SIGPIPE ignored, as in the programs
  }
  void TearDown() override {
    restore();
    ::close(toDoor_[1]);
    ::close(fromDoor_[0]);
    restoreSignalHandlers();
  }
  void restore() {
    if (savedIn_ < 0) return;
    dup2(savedIn_, 0);
    dup2(savedOut_, 1);
    ::close(savedIn_);
    ::close(savedOut_);
    savedIn_ = savedOut_ = -1;
  }
  int toDoor_[2] = {-1, -1};
  int fromDoor_[2] = {-1, -1};
  int savedIn_ = -1;
  int savedOut_ = -1;
};

TEST_F(StdioOverPipes, BytesBothWaysThenEndOfInputIsCarrierLoss) {
  int flagsBefore = fcntl(0, F_GETFL);
  auto r = openLine("stdio");
  int answer = r.answer;
  std::string sent, got;
  bool lostAtFirst = true, lostAtEnd = false;
  int flagsOpen = 0, flagsAfter = 0, connection = -2;
  if (r.line) {
    connection = r.line->connectionFd();
    flagsOpen = fcntl(0, F_GETFL);
    r.line->write("to the caller\xff");
    sent = readBytes(fromDoor_[0], 14);
    writeAll(toDoor_[1], "from the caller");
    got = receive(*r.line, 15);
    lostAtFirst = r.line->carrierLost();
    ::close(toDoor_[1]);
    toDoor_[1] = -1;
    testing::waitReadable(0);
    lostAtEnd = r.line->carrierLost();
    r.line->close();
    flagsAfter = fcntl(0, F_GETFL);
  }
  restore();
  ASSERT_EQ(answer, kLineReady);
  EXPECT_EQ(connection, 0);
  EXPECT_EQ(sent, "to the caller\xff");
  EXPECT_EQ(got, "from the caller");
  EXPECT_FALSE(lostAtFirst);
  EXPECT_TRUE(lostAtEnd);
  EXPECT_TRUE(flagsOpen & O_NONBLOCK);
  EXPECT_EQ(flagsAfter, flagsBefore);
}

TEST_F(StdioOverPipes, AReaderThatWentAwayIsCarrierLoss) {
  auto r = openLine("stdio");
  bool lost = false;
  if (r.line) {
    ::close(fromDoor_[0]);
    fromDoor_[0] = -1;
    r.line->write("anyone?");
    lost = r.line->carrierLost();
    r.line->close();
  }
  restore();
  ASSERT_EQ(r.answer, kLineReady);
  EXPECT_TRUE(lost);
}

TEST(StdioOnATty, RawWhileOpenAndAsFoundAfterClose) {
  int master = -1, slave = -1;
  termios cooked{};
  cooked.c_iflag = ICRNL;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_cflag = CS8 | CREAD;
  cooked.c_lflag = ICANON | ECHO | ISIG;
  cfsetospeed(&cooked, B38400);
  ASSERT_EQ(openpty(&master, &slave, nullptr, &cooked, nullptr), 0);
  termios before{}, during{}, after{};
  tcgetattr(slave, &before);
  std::fflush(stdout);
  int savedIn = dup(0), savedOut = dup(1);
  dup2(slave, 0);
  dup2(slave, 1);
  auto r = openLine("stdio");
  std::string got;
  if (r.line) {
    tcgetattr(slave, &during);
    r.line->write("a\nb");  // no CR added: output processing is off
    got = readBytes(master, 3);
    r.line->close();
    tcgetattr(slave, &after);
  }
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  ::close(savedIn);
  ::close(savedOut);
  ::close(slave);
  ::close(master);
  ASSERT_EQ(r.answer, kLineReady);
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(during.c_oflag & OPOST);
  EXPECT_EQ(got, "a\nb");
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

class InheritedSocket : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv_), 0); }
  void TearDown() override {
    for (int fd : sv_)
      if (fd >= 0) ::close(fd);
  }
  std::string lineName() const { return "fd:" + std::to_string(sv_[0]); }
  int sv_[2] = {-1, -1};  // [0] the door's, [1] the BBS's
};

TEST_F(InheritedSocket, BytesBothWaysThenPeerCloseIsCarrierLoss) {
  auto r = openLine(lineName());
  ASSERT_EQ(r.answer, kLineReady);
  EXPECT_EQ(r.line->connectionFd(), sv_[0]);
  r.line->write(std::string("\0\r\n\xff", 4));
  EXPECT_EQ(readBytes(sv_[1], 4), std::string("\0\r\n\xff", 4));
  writeAll(sv_[1], "typed");
  EXPECT_EQ(receive(*r.line, 5), "typed");
  EXPECT_FALSE(r.line->carrierLost());
  ::close(sv_[1]);
  sv_[1] = -1;
  testing::waitReadable(r.line->pollFd());
  EXPECT_TRUE(r.line->carrierLost());
  r.line->write("gone");  // no SIGPIPE, no wait
}

// Between lines shown in non-stop mode the door looks for a key and checks
// the carrier; a look may stand for the line until the next wait or the
// next tick of the kernel's clock, so what came since shows after a wait at
// once and without one within a tick.
TEST_F(InheritedSocket, LooksSeeKeysAndHangUpsAfterAWaitOrATick) {
  auto r = openLine(lineName());
  ASSERT_EQ(r.answer, kLineReady);
  SystemClock clock;
  clock.watch(r.line->pollFd());
  EXPECT_FALSE(r.line->look().waiting);
  writeAll(sv_[1], "k");
  clock.idle(std::chrono::seconds(5));
  EXPECT_TRUE(r.line->look().waiting);
  EXPECT_EQ(r.line->readByte(), 'k');

  EXPECT_FALSE(r.line->look().waiting);
  writeAll(sv_[1], "j");
  bool seen = false;
  for (int i = 0; i < 2000 && !seen; ++i) {
    seen = r.line->look().waiting;  // no wait of the door's clock here
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(r.line->readByte(), 'j');

  EXPECT_FALSE(r.line->look().lost);
  ::close(sv_[1]);
  sv_[1] = -1;
  clock.idle(std::chrono::seconds(5));
  EXPECT_TRUE(r.line->look().lost);
  EXPECT_TRUE(r.line->carrierLost());
}

TEST_F(InheritedSocket, WriteWaitsForRoomAndSendsEverything) {
  auto r = openLine(lineName());
  ASSERT_EQ(r.answer, kLineReady);
  std::string big(1 << 20, 'x');
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>(i);
  std::string got;
  std::thread bbs([&] { got = readBytes(sv_[1], big.size()); });
  r.line->write(big);  // far more than the socket buffer holds
  bbs.join();
  EXPECT_TRUE(got == big);
  EXPECT_FALSE(r.line->carrierLost());
}

// A caller that stops reading: the write waits for room while the
// session's deadline is ahead, asking it again at each wait, and gives up
// once it has passed; the caller still counts as there, and every later
// write gives up at once.
TEST_F(InheritedSocket, AWriteNobodyTakesGivesUpAtTheDeadline) {
  int asked = 0;
  LineRequest request{lineName(), 0, false, false, {}};
  request.outputDeadline = [&asked] { return std::chrono::milliseconds(++asked < 3 ? 20 : 0); };
  auto r = SystemLineOpener().open(request);
  ASSERT_EQ(r.answer, kLineReady);
  r.line->write(std::string(1 << 20, 'x'));  // far more than the socket buffer holds
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(r.line->carrierLost());
  r.line->write(std::string(1 << 20, 'y'));
  EXPECT_EQ(asked, 4);
  std::string got;
  while (testing::waitReadable(sv_[1], 0)) {
    char buf[65536];
    const ssize_t n = ::read(sv_[1], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), std::size_t{1} << 20);
  EXPECT_EQ(got.find('y'), std::string::npos);  // the second write found no room either
}

TEST_F(InheritedSocket, CloseLeavesTheDescriptorOpenAndAsFound) {
  int flBefore = fcntl(sv_[0], F_GETFL), fdBefore = fcntl(sv_[0], F_GETFD);
  auto r = openLine(lineName());
  ASSERT_EQ(r.answer, kLineReady);
  EXPECT_TRUE(fcntl(sv_[0], F_GETFD) & FD_CLOEXEC);  // not leaked to programs run meanwhile
  EXPECT_TRUE(fcntl(sv_[0], F_GETFL) & O_NONBLOCK);
  r.line->close();
  EXPECT_EQ(fcntl(sv_[0], F_GETFL), flBefore);
  EXPECT_EQ(fcntl(sv_[0], F_GETFD), fdBefore);
  writeAll(sv_[0], "still connected");
  EXPECT_EQ(readBytes(sv_[1], 15), "still connected");
}

TEST(InheritedDescriptor, AClosedOrMalformedNumberIsRefused) {
  struct Case {
    const char* lineName;
    int answer;
  } cases[] = {{"fd:987", EBADF}, {"fd:", EINVAL}, {"fd:-1", EINVAL}, {"fd:3x", EINVAL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineName);
    auto r = openLine(c.lineName);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.line, nullptr);
  }
}

TEST(Hangup, SighupIsCarrierLossOnAStreamLine) {
  // In a child process: the flag stays set for the rest of a run.
  EXPECT_EXIT(
      {
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) std::_Exit(2);
        installSignalHandlers();
        auto r = openLine("fd:" + std::to_string(sv[0]));
        if (!r.line || r.line->carrierLost()) std::_Exit(3);
        std::raise(SIGHUP);
        std::_Exit(r.line->carrierLost() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform

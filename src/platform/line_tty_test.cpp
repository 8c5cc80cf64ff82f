// The tty backend over a real pty pair: the test holds the master side, as
// the modem would, and opens the slave by name, as the door opens its port.
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/caller_line.h"
#include "platform/line_fd.h"
#include "platform/line_test_support.h"
#include "platform/line_tty.h"

namespace platform {
namespace {

using testing::readBytes;
using testing::receive;
using testing::writeAll;

termios cookedAt19200SevenEvenWithHupcl() {
  termios t{};
  t.c_iflag = ICRNL | IXON | ISTRIP;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS7 | PARENB | CREAD | HUPCL | CLOCAL;
  t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  t.c_cc[VMIN] = 1;
  cfsetispeed(&t, B19200);
  cfsetospeed(&t, B19200);
  return t;
}

TEST(RawLineSettings, KeepsSpeedAndFramingAndSetsTheAskedFlowControl) {
  struct Case {
    int flow;
    bool rtscts;
    bool xonxoff;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {7, false, false}};
  const termios found = cookedAt19200SevenEvenWithHupcl();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flow);
    termios t = rawLineSettings(found, c.flow);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(cfgetispeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_TRUE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & HUPCL);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts);
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonxoff);
    EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonxoff);
    EXPECT_FALSE(t.c_iflag & (ICRNL | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
  }
}

class PtyLine : public ::testing::Test {
 protected:
  void SetUp() override {
    termios t = cookedAt19200SevenEvenWithHupcl();
    char name[128];
    ASSERT_EQ(openpty(&master_, &slave_, name, &t, nullptr), 0);
    path_ = name;
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }
  LineOpenResult open(int flow = 0) { return SystemLineOpener().open(LineRequest{path_, flow, false, false, {}}); }
  void hangUp() {
    ::close(master_);
    master_ = -1;
  }

  int master_ = -1;
  int slave_ = -1;  // the test's own view of the line's settings
  std::string path_;
  termios before_{};
};

TEST_F(PtyLine, RunsRawWithSpeedAndFramingUnchanged) {
  auto r = open();
  ASSERT_EQ(r.answer, kLineReady);
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_FALSE(now.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_FALSE(now.c_oflag & OPOST);
  EXPECT_FALSE(now.c_iflag & (ICRNL | IXON | ISTRIP));
  EXPECT_EQ(cfgetospeed(&now), B19200);
  EXPECT_EQ(now.c_cflag & (CSIZE | PARENB), before_.c_cflag & (CSIZE | PARENB));
  EXPECT_EQ(fcntl(r.line->pollFd(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_EQ(r.line->connectionFd(), -1);
}

TEST_F(PtyLine, CarriesEveryByteBothWays) {
  auto r = open();
  ASSERT_EQ(r.answer, kLineReady);
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // Flow control off: ^S and ^Q are data like the rest.
  r.line->write(all);
  EXPECT_EQ(readBytes(master_, all.size()), all);
  writeAll(master_, all);
  EXPECT_EQ(receive(*r.line, all.size()), all);
  EXPECT_FALSE(r.line->carrierLost());
}

TEST_F(PtyLine, FlushInputDropsWhatArrived) {
  auto r = open();
  ASSERT_EQ(r.answer, kLineReady);
  writeAll(master_, "typed ahead");
  ASSERT_TRUE(testing::waitReadable(r.line->pollFd()));
  r.line->flushInput();
  writeAll(master_, "X");
  EXPECT_EQ(receive(*r.line, 1), "X");
}

TEST_F(PtyLine, HangUpOfTheOtherSideIsCarrierLoss) {
  auto r = open();
  ASSERT_EQ(r.answer, kLineReady);
  auto* fdLine = dynamic_cast<FdLine*>(r.line.get());
  ASSERT_NE(fdLine, nullptr);
  EXPECT_FALSE(fdLine->hasModemLines());  // a pty: hang-up stands in for DCD
  EXPECT_FALSE(r.line->carrierLost());
  hangUp();
  testing::waitReadable(r.line->pollFd());
  EXPECT_TRUE(r.line->carrierLost());
  r.line->write("nobody there");  // returns at once
  r.line->close();
  EXPECT_FALSE(r.line->carrierLost());  // a closed port reports no loss
}

TEST_F(PtyLine, CloseGivesTheSettingsBackWithoutHangUpOnClose) {
  auto r = open(3);
  ASSERT_EQ(r.answer, kLineReady);
  r.line->close();
  r.line->close();
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_cflag, before_.c_cflag & ~static_cast<tcflag_t>(HUPCL));
  EXPECT_EQ(cfgetospeed(&after), B19200);
  EXPECT_EQ(r.line->pollFd(), -1);
  // The line can be opened again, as around a file transfer.
  auto again = open(3);
  ASSERT_EQ(again.answer, kLineReady);
  again.line->write("back");
  EXPECT_EQ(readBytes(master_, 4), "back");
}

TEST(DeviceLine, FailuresAnswerWithTheErrorNumber) {
  struct Case {
    const char* lineName;
    int answer;
  } cases[] = {
      {"", EINVAL},
      {"/no/such/device", ENOENT},
      {"/dev/null", ENOTTY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineName);
    auto r = SystemLineOpener().open(LineRequest{c.lineName, 2, false, false, {}});
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.line, nullptr);
  }
}

}  // namespace
}  // namespace platform

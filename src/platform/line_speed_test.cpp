#include "platform/line_speed.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(LineSpeed, TheTtysOwnSpeedAndNoneForOtherDescriptors) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  ::cfsetspeed(&t, B19200);
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &t), 0);
  EXPECT_EQ(platform::lineBitsPerSecond(slave), 19200);

  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  EXPECT_EQ(platform::lineBitsPerSecond(p[0]), 0);
  EXPECT_EQ(platform::lineBitsPerSecond(-1), 0);
  for (int fd : {master, slave, p[0], p[1]}) ::close(fd);
}

}  // namespace

#include "platform/line_speed.h"

#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

struct SpeedName {
  speed_t code;
  long bps;
};

constexpr SpeedName kSpeeds[] = {
    {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},         {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},       {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},     {B38400, 38400},
#ifdef B57600
    {B57600, 57600},
#endif
#ifdef B115200
    {B115200, 115200},
#endif
#ifdef B230400
    {B230400, 230400},
#endif
#ifdef B460800
    {B460800, 460800},
#endif
#ifdef B921600
    {B921600, 921600},
#endif
};

}  // namespace

long lineBitsPerSecond(int fd) {
  termios t{};
  if (fd < 0 || ::isatty(fd) == 0 || ::tcgetattr(fd, &t) != 0) return 0;
  const speed_t code = ::cfgetospeed(&t);
  for (const SpeedName& s : kSpeeds)
    if (s.code == code) return s.bps;
  return 0;
}

}  // namespace platform

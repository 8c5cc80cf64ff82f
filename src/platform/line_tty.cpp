#include "platform/line_tty.h"

#include <cerrno>

namespace platform {

termios rawLineSettings(const termios& found, int flowControl) {
  termios t = found;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Speed, CSIZE and PARENB stay as found; only handshake and hang-up change.
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
  t.c_cflag |= CREAD;
  if (flowControl == 2 || flowControl == 3) t.c_cflag |= CRTSCTS;
  if (flowControl == 1 || flowControl == 3) t.c_iflag |= IXON | IXOFF;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

int makeLineRaw(int fd, int flowControl, termios& found) {
  if (tcgetattr(fd, &found) != 0) return errno != 0 ? errno : ENOTTY;
  termios raw = rawLineSettings(found, flowControl);
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return errno != 0 ? errno : EIO;
  return 0;
}

void restoreLineSettings(int fd, termios found, bool keepCallerConnected) {
  if (keepCallerConnected) found.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  tcsetattr(fd, TCSANOW, &found);
}

}  // namespace platform

#include "testing/pty_pair.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace novra_testing {

PtyPair::PtyPair(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  const char* tty = ::ttyname(slave);
  name = tty ? tty : "";
}

PtyPair::~PtyPair() {
  closeMaster();
  if (slave >= 0) ::close(slave);
}

void PtyPair::closeMaster() {
  if (master >= 0) ::close(master);
  master = -1;
}

}  // namespace novra_testing

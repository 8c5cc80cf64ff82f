#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/environment.h"

namespace platform {

namespace {

// A printer that takes nothing for this long (off line, out of paper) is
// given up; the echo must not stall the session.
constexpr int kPrintSliceMs = 100;
constexpr int kMaxStalledSlices = 30;

// Devices are opened as they are; a path that names no existing file is
// created, except under /dev, where a missing device means no printer.
int openPort(const std::string& path) {
  if (path.empty()) return -1;
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (path.starts_with("/dev/")) return -1;
    flags |= O_CREAT;
  } else if (S_ISDIR(st.st_mode)) {
    return -1;
  }
  return ::open(path.c_str(), flags, 0644);
}

}  // namespace

std::string SystemPrinter::pathFor(int port) const {
  if (port < 1 || port > 3) return {};
  std::string named = env_.getOr("NOVRADEX_LPT" + std::to_string(port), "");
  if (!named.empty()) return named;
  return "/dev/lp" + std::to_string(port - 1);
}

bool SystemPrinter::ready(int port) {
  int fd = openPort(pathFor(port));
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SystemPrinter::print(int port, std::string_view bytes) {
  int fd = openPort(pathFor(port));
  if (fd < 0) return false;
  std::size_t off = 0;
  int stalled = 0;
  while (off < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (w > 0) {
      off += static_cast<std::size_t>(w);
      stalled = 0;
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stalled <= kMaxStalledSlices) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, kPrintSliceMs);
    } else {
      break;
    }
  }
  ::close(fd);
  return off == bytes.size();
}

}  // namespace platform

// SystemLineOpener: the backend a line name asks for, wrapped in the telnet
// and UTF-8 filters when the request says so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/caller_line.h"
#include "platform/line_connect.h"
#include "platform/line_fd.h"
#include "platform/line_address.h"
#include "platform/line_tty.h"
#include "platform/telnet_filter.h"
#include "platform/utf8_line.h"

namespace platform {

namespace {

// A descriptor the door borrows (stdio, fd:N) or keeps (a socket), with the
// settings it had, so that close() gives it back as found.
struct FoundFd {
  int fd = -1;
  int statusFlags = 0;
  int fdFlags = 0;
  bool tty = false;
  termios tio{};
};

int takeOver(int fd, int flowControl, bool closeOnExec, bool setTty, FoundFd& f) {
  f.fd = fd;
  f.statusFlags = fcntl(fd, F_GETFL);
  if (f.statusFlags < 0) return errno;
  f.fdFlags = fcntl(fd, F_GETFD);
  if (f.fdFlags < 0) return errno;
  if (setTty && isatty(fd)) {
    int e = makeLineRaw(fd, flowControl, f.tio);
    if (e != 0) return e;
    f.tty = true;
  }
  fcntl(fd, F_SETFL, f.statusFlags | O_NONBLOCK);
  if (closeOnExec) fcntl(fd, F_SETFD, f.fdFlags | FD_CLOEXEC);
  return 0;
}

void giveBack(const FoundFd& f) {
  if (f.tty) restoreLineSettings(f.fd, f.tio, false);
  fcntl(f.fd, F_SETFL, f.statusFlags);
  fcntl(f.fd, F_SETFD, f.fdFlags);
}

bool sameTty(int a, int b) {
  struct stat sa {}, sb {};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) &&
         sa.st_rdev == sb.st_rdev;
}

std::unique_ptr<FdLine> openDevice(const std::string& path, int flowControl, int& err) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return nullptr;
  }
  termios found{};
  err = isatty(fd) ? makeLineRaw(fd, flowControl, found) : ENOTTY;
  if (err != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FdLine>(fd, fd, CarrierSource::kDevice, -1, [fd, found] {
    restoreLineSettings(fd, found, true);
    ::close(fd);
  });
}

std::unique_ptr<FdLine> openStdio(int flowControl, int& err) {
  FoundFd in, out;
  err = takeOver(0, flowControl, false, true, in);
  if (err == 0) {
    err = takeOver(1, flowControl, false, !sameTty(0, 1), out);
    if (err != 0) giveBack(in);
  }
  if (err != 0) return nullptr;
  return std::make_unique<FdLine>(0, 1, CarrierSource::kStream, 0, [in, out] {
    giveBack(out);
    giveBack(in);
  });
}

std::unique_ptr<FdLine> openInherited(int fd, int flowControl, int& err) {
  FoundFd f;
  err = takeOver(fd, flowControl, true, true, f);
  if (err != 0) return nullptr;
  return std::make_unique<FdLine>(fd, fd, CarrierSource::kStream, fd, [f] { giveBack(f); });
}

// A socket we connected stays connected across close() and open(): closing
// it would hang the caller up, and a transfer program needs it in between.
std::map<std::string, int>& keptConnections() {
  static std::map<std::string, int> kept;
  return kept;
}

std::unique_ptr<FdLine> openSocket(const std::string& name, const LineAddress& address, int& err) {
  int fd = -1;
  auto& kept = keptConnections();
  if (auto it = kept.find(name); it != kept.end()) {
    fd = it->second;
    kept.erase(it);
    if (fcntl(fd, F_GETFD) < 0) fd = -1;
  }
  if (fd < 0) {
    fd = address.kind == LineAddress::Kind::kTcp ? connectTcpLoopback(address.host, address.port, err)
                                           : connectUnix(address.path, err);
    if (fd < 0) return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return std::make_unique<FdLine>(fd, fd, CarrierSource::kStream, fd, [name, fd] {
    // Blocking again, as a transfer program expects its descriptors.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto& k = keptConnections();
    if (auto old = k.find(name); old != k.end() && old->second != fd) ::close(old->second);
    k[name] = fd;
  });
}

}  // namespace

LineOpenResult SystemLineOpener::open(const LineRequest& request) {
  LineAddress address = parseLineAddress(request.lineName);
  int err = EINVAL;
  std::unique_ptr<FdLine> fdLine;
  switch (address.kind) {
    case LineAddress::Kind::kDevice:
      fdLine = openDevice(address.path, request.flowControl, err);
      break;
    case LineAddress::Kind::kStdio:
      fdLine = openStdio(request.flowControl, err);
      break;
    case LineAddress::Kind::kFd:
      fdLine = openInherited(address.fd, request.flowControl, err);
      break;
    case LineAddress::Kind::kTcp:
    case LineAddress::Kind::kUnix:
      fdLine = openSocket(request.lineName, address, err);
      break;
    case LineAddress::Kind::kInvalid:
      break;
  }
  if (!fdLine) return LineOpenResult{nullptr, err != 0 ? err : EIO};
  fdLine->setOutputDeadline(request.outputDeadline);
  std::unique_ptr<CallerLine> line = std::move(fdLine);
  if (request.telnet) line = std::make_unique<TelnetLine>(std::move(line));
  if (request.utf8) line = std::make_unique<Utf8OutputLine>(std::move(line));
  return LineOpenResult{std::move(line), kLineReady};
}

}  // namespace platform

#include "platform/line_connect.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// A loopback peer answers at once; this only bounds a listener that
// never accepts.
constexpr int kConnectTimeoutMs = 5000;

bool isLoopback(const sockaddr* a) {
  if (a->sa_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(a);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (a->sa_family == AF_INET6) {
    auto* in6 = reinterpret_cast<const sockaddr_in6*>(a);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

int connectTo(int family, const sockaddr* addr, socklen_t len, int& err) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  if (::connect(fd, addr, len) == 0) return fd;
  if (errno == EINPROGRESS || errno == EAGAIN) {
    pollfd p{fd, POLLOUT, 0};
    int r;
    do r = ::poll(&p, 1, kConnectTimeoutMs);
    while (r < 0 && errno == EINTR);
    if (r == 0) {
      err = ETIMEDOUT;
    } else {
      int soErr = 0;
      socklen_t sl = sizeof soErr;
      if (r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &sl) == 0 && soErr == 0) return fd;
      err = soErr != 0 ? soErr : ECONNREFUSED;
    }
  } else {
    err = errno;
  }
  ::close(fd);
  return -1;
}

}  // namespace

int connectTcpLoopback(const std::string& host, int port, int& err) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  if (strcasecmp(host.c_str(), "localhost") != 0) hints.ai_flags |= AI_NUMERICHOST;
  addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
    err = EINVAL;
    return -1;
  }
  err = EPERM;
  int fd = -1;
  for (addrinfo* a = list; a != nullptr && fd < 0; a = a->ai_next) {
    if (!isLoopback(a->ai_addr)) continue;
    fd = connectTo(a->ai_family, a->ai_addr, a->ai_addrlen, err);
  }
  freeaddrinfo(list);
  return fd;
}

int connectUnix(const std::string& path, int& err) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    err = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.data(), path.size());
  return connectTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&addr), sizeof addr, err);
}

}  // namespace platform

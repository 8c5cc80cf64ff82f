// tcp: and unix: lines against a listener the test makes, as the BBS would.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/caller_line.h"
#include "platform/inherited_socket.h"
#include "platform/line_test_support.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing::readBytes;
using testing::receive;
using testing::writeAll;

// A drop file's handle counts as the caller's socket only when it is one.
TEST(DropFileHandle, IsASocketOnlyWhenOneIsOpen) {
  int pair[2], pipeEnds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  EXPECT_TRUE(isInheritedSocket(pair[0]));
  EXPECT_FALSE(isInheritedSocket(pipeEnds[0]));
  EXPECT_FALSE(isInheritedSocket(-1));
  const int closed = pair[1];
  close(closed);
  EXPECT_FALSE(isInheritedSocket(closed));
  close(pair[0]);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

LineOpenResult openLine(const std::string& lineName) { return SystemLineOpener().open(LineRequest{lineName, 0, false, false, {}}); }

int tcpListener(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

int unixListener(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.data(), path.size());
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Bytes both ways; the line closed and opened again stays on the same
// connection (closing a socket would hang the caller up).
void exerciseConnection(const std::string& lineName, int listener) {
  auto r = openLine(lineName);
  ASSERT_EQ(r.answer, kLineReady);
  int bbs = accept(listener, nullptr, nullptr);
  ASSERT_GE(bbs, 0);
  r.line->write("hello\r\n");
  EXPECT_EQ(readBytes(bbs, 7), "hello\r\n");
  writeAll(bbs, "Y\r");
  EXPECT_EQ(receive(*r.line, 2), "Y\r");

  int kept = r.line->connectionFd();
  r.line->close();
  ASSERT_GE(fcntl(kept, F_GETFD), 0);
  EXPECT_FALSE(fcntl(kept, F_GETFL) & O_NONBLOCK);  // ready for a transfer program
  EXPECT_TRUE(fcntl(kept, F_GETFD) & FD_CLOEXEC);
  EXPECT_FALSE(testing::waitReadable(bbs, 0));      // no end of stream seen by the BBS

  auto again = openLine(lineName);
  ASSERT_EQ(again.answer, kLineReady);
  EXPECT_EQ(again.line->connectionFd(), kept);
  again.line->write("again");
  EXPECT_EQ(readBytes(bbs, 5), "again");
  ::close(bbs);
  testing::waitReadable(again.line->pollFd());
  EXPECT_TRUE(again.line->carrierLost());
  again.line->close();
}

TEST(SocketLine, TcpPortAndHostPort) {
  int port = 0;
  int listener = tcpListener(port);
  ASSERT_GE(listener, 0);
  exerciseConnection("tcp:" + std::to_string(port), listener);
  exerciseConnection("tcp:127.0.0.1:" + std::to_string(port), listener);
  exerciseConnection("tcp:localhost:" + std::to_string(port), listener);
  ::close(listener);
}

TEST(SocketLine, UnixPath) {
  novra_testing::TempDir dir;
  std::string path = dir.file("bbs.sock");
  int listener = unixListener(path);
  ASSERT_GE(listener, 0);
  exerciseConnection("unix:" + path, listener);
  ::close(listener);
}

TEST(SocketLine, FailuresAnswerWithTheErrorNumber) {
  int port = 0;
  int gone = tcpListener(port);
  ASSERT_GE(gone, 0);
  ::close(gone);  // nobody listens there now
  struct Case {
    std::string lineName;
    int answer;
  } cases[] = {
      {"tcp:" + std::to_string(port), ECONNREFUSED},
      {"tcp:10.1.2.3:23", EPERM},          // not loopback: never dialled
      {"tcp:bbs.example.com:23", EINVAL},  // no name look-ups
      {"tcp:", EINVAL},
      {"tcp:0", EINVAL},
      {"tcp:70000", EINVAL},
      {"tcp:127.0.0.1:", EINVAL},
      {"unix:/no/such/dir/bbs.sock", ENOENT},
      {"unix:", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineName);
    auto r = openLine(c.lineName);
    EXPECT_EQ(r.answer, c.answer);
    EXPECT_EQ(r.line, nullptr);
  }
}

}  // namespace
}  // namespace platform

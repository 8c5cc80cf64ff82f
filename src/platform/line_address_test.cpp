#include "platform/line_address.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Kind = LineAddress::Kind;

TEST(ParseLineAddress, Table) {
  struct Case {
    const char* text;
    Kind kind;
    std::string path;
    std::string host;
    int port;
    int fd;
  } cases[] = {
      {"/dev/ttyS0", Kind::kDevice, "/dev/ttyS0", "", 0, -1},
      {"ttyUSB0", Kind::kDevice, "ttyUSB0", "", 0, -1},
      {"stdio", Kind::kStdio, "", "", 0, -1},
      {"fd:3", Kind::kFd, "", "", 0, 3},
      {"fd:", Kind::kInvalid, "", "", 0, -1},
      {"fd:99999999999", Kind::kInvalid, "", "", 0, -1},
      {"tcp:2323", Kind::kTcp, "", "127.0.0.1", 2323, -1},
      {"tcp:127.0.0.1:23", Kind::kTcp, "", "127.0.0.1", 23, -1},
      {"tcp:[::1]:23", Kind::kTcp, "", "::1", 23, -1},
      {"tcp::23", Kind::kInvalid, "", "", 0, -1},
      {"tcp:65536", Kind::kInvalid, "", "", 0, -1},
      {"tcp:+23", Kind::kInvalid, "", "", 0, -1},
      {"unix:/run/bbs/node1", Kind::kUnix, "/run/bbs/node1", "", 0, -1},
      {"unix:", Kind::kInvalid, "", "", 0, -1},
      {"", Kind::kInvalid, "", "", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LineAddress s = parseLineAddress(c.text);
    EXPECT_EQ(s.kind, c.kind);
    if (s.kind == Kind::kInvalid) continue;
    EXPECT_EQ(s.path, c.path);
    EXPECT_EQ(s.host, c.host);
    EXPECT_EQ(s.port, c.port);
    EXPECT_EQ(s.fd, c.fd);
  }
}

}  // namespace
}  // namespace platform

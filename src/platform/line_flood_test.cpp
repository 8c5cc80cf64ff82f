// Caller input that arrives faster than the door takes it: the line holds a
// fixed amount, nothing below that is lost, and a stream that carries no
// data does not keep the door from its other work.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/line_fd.h"
#include "platform/scripted_caller.h"
#include "platform/telnet_filter.h"

namespace platform {
namespace {

// Starts a new peak of this process's resident size; false where /proc
// cannot.
bool resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The peak resident size since then, in kB; -1 where /proc cannot say.
long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// A telnet caller on a socket sends `pairs` doubled 255s and then a command,
// while the door side reads the way the input does: a look at the carrier,
// one byte, and a wait on the line when none is there.
TEST(LineFlood, TelnetFloodOnASocketIsTakenInFullWithinAFixedBuffer) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
  auto fdLine = std::make_unique<FdLine>(sv[0], sv[0], CarrierSource::kStream, -1, [fd = sv[0]] { ::close(fd); });
  const FdLine* raw = fdLine.get();
  TelnetLine line(std::move(fdLine));

  constexpr std::size_t kPairs = 8u << 20;  // 16 MB on the line
  const bool peakKnown = resetPeak();
  const long before = peakResidentKb();
  std::thread caller([fd = sv[1]] {
    const std::string chunk(64 * 1024, '\xff');
    for (std::size_t sent = 0; sent < 2 * kPairs;) {
      const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), 2 * kPairs - sent), MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
    ::send(fd, "A 212\r", 6, MSG_NOSIGNAL);
  });

  std::size_t ff = 0;
  std::string after;
  bool outOfOrder = false;
  while (after.size() < 6) {
    if (line.carrierLost()) break;
    if (!line.bytesWaiting()) {
      pollfd p{line.pollFd(), POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      continue;
    }
    const int b = line.readByte();
    if (b == 255 && after.empty()) {
      ++ff;
    } else {
      if (b == 255) outOfOrder = true;
      after.push_back(static_cast<char>(b));
    }
  }
  caller.join();
  const long peak = peakResidentKb();
  ::close(sv[1]);

  EXPECT_EQ(ff, kPairs);
  EXPECT_FALSE(outOfOrder);
  EXPECT_EQ(after, "A 212\r");
  EXPECT_LE(raw->inputCapacity(), 64u * 1024u);
  if (peakKnown && before > 0) {
    EXPECT_LT(peak - before, 4 * 1024) << "kB grown under the flood";
  }
}

// Commands without data, faster than they can be decoded: each look at the
// line gives up after a bounded share, so the input loop still gets to its
// clock, and the data behind them still arrives.
TEST(LineFlood, EndlessCommandsWithoutDataYieldToTheInputLoop) {
  std::string nops;
  for (int i = 0; i < 20000; ++i) nops += "\xff\xf1";  // IAC NOP
  auto inner = std::make_unique<ScriptedCaller>();
  inner->typeAhead(nops + "x");
  TelnetLine line(std::move(inner));
  EXPECT_FALSE(line.bytesWaiting());
  int looks = 1;
  while (!line.bytesWaiting() && looks < 1000) ++looks;
  EXPECT_GT(looks, 1);
  EXPECT_EQ(line.readByte(), 'x');
}

}  // namespace
}  // namespace platform

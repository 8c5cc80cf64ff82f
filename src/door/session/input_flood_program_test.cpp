// The real novradex on a telnet line (an inherited socket, NOVRADEX_TELNET=1)
// flooded at the menu prompt with doubled 255s, data bytes that the input
// ignores: the door keeps up, answers the command typed after the flood, and
// its memory stays flat. Each run is limited to 20 seconds of waiting, and
// the flood gives up when the door stops taking it.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/temp_dir.h"

namespace {


// The peak resident size of a live process, in kB (VmHWM), or -1.
long peakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Sends `total` bytes of doubled 255s; false when the door stopped taking
// them (a send that waits longer than the socket's time-out).
bool flood(int fd, std::size_t total) {
  const std::string chunk(64 * 1024, '\xff');
  for (std::size_t sent = 0; sent < total;) {
    const ssize_t n = ::send(fd, chunk.data(), std::min(chunk.size(), total - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(InputFloodProgram, TelnetFloodAtThePromptKeepsMemoryFlatAndTheNextCommandIsAnswered) {
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");

  novra_testing::LinePeer caller;
  const pid_t pid = novra_testing::startOnTelnetSocket(door.args(), caller);
  ASSERT_GT(pid, 0);

  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  const long before = peakResidentKb(pid);
  // 24 MB of IAC IAC, each pair a 255 data byte that the prompt ignores.
  EXPECT_TRUE(flood(caller.fd, std::size_t{24} << 20));
  const std::size_t at = caller.seen.size();
  caller.send("X\r");  // still the same input: nothing drops it
  EXPECT_TRUE(caller.waitFor("Expert mode is now on John", at)) << caller.seen.substr(at);
  EXPECT_TRUE(caller.waitFor("Command? ", caller.seen.find("Expert mode is now on John", at)));
  const long peak = peakResidentKb(pid);
  RecordProperty("peak_rss_kb_before", std::to_string(before));
  RecordProperty("peak_rss_kb_after", std::to_string(peak));
  EXPECT_GT(before, 0);
  // A bound on buffering, not a measurement: the flood is three times this
  // size. Counted from the peak before it, which a sanitizer build raises.
  EXPECT_LT(peak - before, 8 * 1024) << "kB before the flood " << before << ", after " << peak;

  caller.answer("Q");
  EXPECT_EQ(novra_testing::finishChild(pid), 0);
  ::close(caller.fd);
}

}  // namespace

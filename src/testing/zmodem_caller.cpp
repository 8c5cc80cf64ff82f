#include "testing/zmodem_caller.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "testing/headless_program.h"
#include "testing/telnet_client.h"

namespace novra_testing {

std::string bytesEveryLineMustCarry(std::size_t size) {
  std::string bytes;
  for (int round = 0; round < 64; ++round)
    for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c ^ round));
  bytes += std::string(700, '\xff') + std::string(700, '\n') + std::string(300, '\r');
  static const char kTelnetAndLineEnds[] =
      "\r\n\n\r\xff\xfb\x01\xff\xfd\x03\xff\xfa\x18\x00" "ANSI\xff\xf0\r\x00\r\n\x18\x18\x18\x18\x18";
  bytes.append(kTelnetAndLineEnds, sizeof kTelnetAndLineEnds - 1);
  std::uint32_t x = 1992;
  while (bytes.size() < size) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(x >> 16));
  }
  return bytes;
}

Reception receiveFile(int lineFd, const std::string& dir, bool telnet) {
  Reception r;
  if (!telnet) {
    r.status = finishChild(startReceiver(lineFd, dir));
    r.ended = r.status >= 0;
    return r;
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return r;
  const pid_t rz = startReceiver(ends[1], dir, ends[0]);
  ::close(ends[1]);
  const TelnetClientRun run = relayAsTelnetClient(lineFd, ends[0]);
  ::close(ends[0]);
  r.status = finishChild(rz);
  r.ended = run.programEnded;
  r.afterEnd = run.afterEnd;
  return r;
}

}  // namespace novra_testing

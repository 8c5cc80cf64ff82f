// Test support: the caller's side of a download: real rz receiving on the
// caller's line, behind a telnet client when the caller is on a telnet
// connection, and the bytes a transfer must carry unchanged.
#pragma once

#include <cstddef>
#include <string>

namespace novra_testing {

// `size` bytes (at least some 18 KB) holding every byte value many times
// over, runs of 255, of LF and of CR, byte pairs a telnet client would take
// for commands, CR NUL and CR LF, then bytes of no pattern.
std::string bytesEveryLineMustCarry(std::size_t size);

struct Reception {
  int status = -1;        // rz's exit status
  bool ended = false;     // rz ended before the line closed or the time ran out
  std::string afterEnd;   // line bytes read once rz had gone, for the caller to read on
};

// rz in `dir` on the caller's line `lineFd`: behind a telnet client
// (testing/telnet_client) when `telnet`, else with the line as its own
// standard input and output. Returns when rz has ended.
Reception receiveFile(int lineFd, const std::string& dir, bool telnet);

}  // namespace novra_testing

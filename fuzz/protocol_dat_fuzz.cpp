// PROTOCOL.DAT, the sysop's table of transfer protocols.
#include "door/download/protocol_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool errorCorrected = in.flag();
  const auto table = door::parseProtocolTable(in.rest(), errorCorrected);
  if (table.size() > door::kMaxProtocols) novra_fuzz::fail("more than twenty protocols");
  return 0;
}

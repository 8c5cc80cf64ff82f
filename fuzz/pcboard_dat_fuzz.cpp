// PCBOARD.DAT, PCBoard's configuration, read for the users file and the
// subscription mode.
#include "door/session/pcboard_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  door::CallerSession s;
  door::parsePcboardDat(in.rest(), s);
  return 0;
}

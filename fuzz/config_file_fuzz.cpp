// NOVRADEX.CNF: parsed, written back and parsed again; the second reading
// must give the same configuration text.
#include "door/session/config_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const door::DoorConfig first = door::parseConfig(in.rest());
  const std::string text = door::formatConfig(first);
  if (door::formatConfig(door::parseConfig(text)) != text) novra_fuzz::fail("configuration changes when read back");
  return 0;
}

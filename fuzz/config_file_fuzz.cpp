// NOVRADEX.CNF: parsed and written back as the configuration editor saves it.
#include "door/session/config_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)door::parseConfig(door::formatConfig(door::parseConfig(bytes)));
  return 0;
}

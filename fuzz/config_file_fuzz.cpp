// NOVRADEX.CNF: parsed and written back as the configuration editor saves
// it; the saved file reads back as the configuration it was saved from.
#include "door/session/config_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string saved = door::formatConfig(door::parseConfig(bytes));
  if (door::formatConfig(door::parseConfig(saved)) != saved)
    novra_fuzz::fail("a saved configuration reads back differently");
  return 0;
}

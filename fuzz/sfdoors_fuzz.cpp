// SFDOORS.DAT, the drop file of BBS type 7.
#include "door/session/door_config.h"
#include "door/session/text_drop_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  door::CallerSession s;
  door::parseTextDropFile(std::string_view(reinterpret_cast<const char*>(data), size), door::bbs::SfDoors, s);
  return 0;
}

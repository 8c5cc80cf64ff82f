// DOOR.SYS, the drop file of BBS types 3 and 4 (with the Wildcat ACTIVITY log).
#include "door/session/door_config.h"
#include "door/session/text_drop_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const int bbsType = in.flag() ? door::bbs::DoorSys : door::bbs::Wildcat;
  door::CallerSession s;
  door::parseTextDropFile(in.rest(), bbsType, s);
  return 0;
}

// DORINFOn.DEF, the drop file of BBS types 5 and 6 (graphics when 2, or when not 0).
#include "door/session/door_config.h"
#include "door/session/text_drop_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const int bbsType = in.flag() ? door::bbs::DorinfoGr2 : door::bbs::DorinfoNonZero;
  door::CallerSession s;
  door::parseTextDropFile(in.rest(), bbsType, s);
  return 0;
}

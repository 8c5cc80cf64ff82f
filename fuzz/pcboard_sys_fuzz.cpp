// PCBOARD.SYS, the binary drop file of PCBoard 14.x (BBS type 1, with the
// extension after byte 128) and 12.x (type 2).
#include "door/session/door_config.h"
#include "door/session/pcboard_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const int bbsType = in.flag() ? door::bbs::PcBoard : door::bbs::PcBoardSys;
  door::CallerSession s;
  door::parsePcboardSys(in.rest(), bbsType, s);
  return 0;
}

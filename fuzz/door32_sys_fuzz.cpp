// DOOR32.SYS, the drop file of BBS type 8: whatever it holds, the line it
// names is none or an inherited descriptor, never a device or a socket path.
#include <cstdlib>

#include "door/session/door_config.h"
#include "door/session/text_drop_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  door::CallerSession s;
  door::parseTextDropFile(in.rest(), door::bbs::Door32, s);
  const std::string& line = s.dropFileLine;
  if (!line.empty() && (line.rfind("fd:", 0) != 0 || line.find_first_not_of("0123456789", 3) != std::string::npos))
    std::abort();
  if (s.local != line.empty()) std::abort();
  return 0;
}

// A macro text screen shown to the caller and the sysop: "@X" colour codes,
// text macros and "%" chaining lines (to a second screen the input may
// hold), in plain or graphics mode, as the sysop's screen or as one of the
// list's files. A list's file may send the caller no escape but the door's
// own colour, clear (with the cursor home) and erase sequences, and no other control byte but the
// line ends and the bells and backspaces of the door's own prompts.
#include <cstdlib>
#include <string_view>

#include "door/io/text_file.h"
#include "door_rig.h"

namespace {

// Every control byte in `sent` is CR, LF, BEL or BS, or starts ESC "["
// digits and ";" ending in m, J, H or K.
bool onlyOwnControls(std::string_view sent) {
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const auto c = static_cast<unsigned char>(sent[i]);
    if (c >= 32 && c != 127) continue;
    if (c == '\r' || c == '\n' || c == '\a' || c == '\b') continue;
    if (c != 27 || i + 1 >= sent.size() || sent[i + 1] != '[') return false;
    std::size_t j = i + 2;
    while (j < sent.size() && (sent[j] == ';' || (sent[j] >= '0' && sent[j] <= '9'))) ++j;
    if (j >= sent.size() || (sent[j] != 'm' && sent[j] != 'J' && sent[j] != 'H' && sent[j] != 'K')) return false;
    i = j;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool graphics = in.flag();
  const bool local = in.flag();
  const bool twoFiles = in.flag();
  const bool listFile = in.flag();
  novra_fuzz::DoorRig rig(graphics, local);
  novra_fuzz::putScreenFile("SCREEN", twoFiles ? in.takeUntil('\0') : in.rest(), true);
  novra_fuzz::putScreenFile("CHAIN", in.rest(), twoFiles);
  rig.door->session.textPath = "SCREEN";
  const door::ChainReach reach = listFile ? door::ChainReach::ProgramDirectory : door::ChainReach::AnyPath;
  rig.run([&] { door::showTextFile(*rig.door, reach); });
  if (listFile && !onlyOwnControls(rig.caller.sent())) std::abort();
  return 0;
}

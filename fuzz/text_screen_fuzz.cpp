// A macro text screen shown to the caller and the sysop: "@X" colour codes,
// text macros and "%" chaining lines (to a second screen the input may
// hold), in plain or graphics mode.
#include "door/io/text_file.h"
#include "door_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool graphics = in.flag();
  const bool local = in.flag();
  const bool twoFiles = in.flag();
  novra_fuzz::DoorRig rig(graphics, local);
  novra_fuzz::putScreenFile("SCREEN", twoFiles ? in.takeUntil('\0') : in.rest(), true);
  novra_fuzz::putScreenFile("CHAIN", in.rest(), twoFiles);
  rig.door->session.textPath = "SCREEN";
  rig.run([&] { door::showTextFile(*rig.door); });
  return 0;
}

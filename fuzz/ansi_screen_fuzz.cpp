// An ANSI screen file: its bytes go to the caller and through the local
// terminal emulator to the sysop's screen; "%" lines chain to a second
// file the input may hold.
#include "door/io/ansi_file.h"
#include "door_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool local = in.flag();
  const bool twoFiles = in.flag();
  novra_fuzz::DoorRig rig(true, local);
  rig.door->session.ansiFile = true;
  novra_fuzz::putScreenFile("SCREENG", twoFiles ? in.takeUntil('\0') : in.rest(), true);
  novra_fuzz::putScreenFile("CHAING", in.rest(), twoFiles);
  rig.door->session.textPath = "SCREENG";
  rig.run([&] { door::showAnsiFile(*rig.door); });
  return 0;
}

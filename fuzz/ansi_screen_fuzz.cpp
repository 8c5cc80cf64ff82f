// An ANSI screen file: its bytes go to the caller and through the local
// terminal emulator to the sysop's screen; "%" lines chain to a second
// file the input may hold. Non-stop, so that no page waits.
#include "door/io/ansi_file.h"
#include "door/io/text_file_test_rig.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool local = in.flag();
  const bool twoFiles = in.flag();
  door::testing::TextRig rig(true, local);
  rig.s().nonStop = true;
  rig.s().ansiFile = true;
  const std::string_view first = twoFiles ? in.takeUntil('\0') : in.rest();
  rig.file("SCREENG", std::string(first));
  if (twoFiles) rig.file("CHAING", std::string(in.rest()));
  rig.s().textPath = "SCREENG";
  rig.run([&] { door::showAnsiFile(rig.d()); });
  return 0;
}

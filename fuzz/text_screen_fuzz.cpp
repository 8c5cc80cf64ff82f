// A macro text screen shown to the caller and the sysop: "@X" colour codes,
// text macros and "%" chaining lines (to a second screen the input may
// hold), in plain or graphics mode, non-stop so that no page waits.
#include "door/io/text_file.h"
#include "door/io/text_file_test_rig.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool graphics = in.flag();
  const bool local = in.flag();
  const bool twoFiles = in.flag();
  door::testing::TextRig rig(graphics, local);
  rig.s().nonStop = true;
  const std::string_view first = twoFiles ? in.takeUntil('\0') : in.rest();
  rig.file("SCREEN", std::string(first));
  if (twoFiles) rig.file("CHAIN", std::string(in.rest()));
  rig.s().textPath = "SCREEN";
  rig.run([&] { door::showTextFile(rig.d()); });
  return 0;
}

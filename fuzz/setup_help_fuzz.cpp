// NOVRAMNT.HLP, the setup help: its page table and a few of the pages it
// names (the first, the last and some the input's size picks; each page is
// read byte by byte, so all 63 would slow the fuzzer down for no gain).
#include "door/maintenance/setup_help.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  door::maintenance::HelpFile help;
  door::maintenance::openHelpFile(help, novra_fuzz::writeScratch("NOVRAMNT.HLP", bytes));
  if (help.state == door::maintenance::HelpFile::State::Open) {
    const int picked = 1 + static_cast<int>(size % door::maintenance::kHelpPages);
    for (int page : {1, picked, picked % door::maintenance::kHelpPages + 1, door::maintenance::kHelpPages}) {
      const auto lines = door::maintenance::readHelpPage(help, page);
      if (lines.size() > static_cast<std::size_t>(door::maintenance::kHelpPageLines))
        novra_fuzz::fail("a help page longer than twenty lines");
    }
  }
  door::maintenance::closeHelpFile(help);
  return 0;
}

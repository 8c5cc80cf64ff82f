// The transfer program's DSZLOG: its first line and the result it reports,
// read from the bytes and from the file as the door reads it.
#include "door/download/dsz_log.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string line = door::dszFirstLine(bytes);
  if (line.size() > door::kDszLineMax) novra_fuzz::fail("first line longer than 128");
  (void)door::parseDszLine(line);
  (void)door::readDszLog(novra_fuzz::writeScratch("DSZLOG.TXT", bytes));
  return 0;
}

// NOVR-XLT's rewrites of a text screen: to Wildcat macros, plain text and
// ANSI, for a screen name the input picks, and each line on its own.
#include "converter/macro_conversion.h"
#include "converter/screen_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const std::string_view name = converter::kScreenNames[in.byte() % converter::kScreenNames.size()];
  const std::string_view text = in.rest();
  for (auto kind : {converter::MacroKind::Wildcat, converter::MacroKind::Plain, converter::MacroKind::Ansi})
    (void)converter::convertScreen(text, kind, name);
  for (std::string_view line : converter::splitCrLines(text)) {
    if (converter::toPlain(line).size() > line.size()) novra_fuzz::fail("plain text longer than its line");
    (void)converter::toWildcat(line);
    (void)converter::toAnsi(line);
    (void)converter::withAnsiStart(name, line);
  }
  return 0;
}

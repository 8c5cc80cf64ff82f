// The telnet filter on the caller's line: the decoder gives the same data
// however the bytes are split across reads, gives back exactly what the
// escaping sent, the line filters both ways, and what it says of itself is
// its offers and a bounded number of whole answers. The window size it
// keeps is the same however the bytes are split, 16-bit, and told by the
// line as the decoder keeps it.
#include <memory>

#include "fuzz_support.h"
#include "platform/telnet_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const std::size_t cut = in.byte();
  const std::string_view bytes = in.rest();

  std::string whole;
  platform::TelnetDecoder oneRead;
  oneRead.feed(bytes, whole);
  std::string split;
  platform::TelnetDecoder pieces;
  pieces.feed(bytes.substr(0, cut), split);
  pieces.feed(bytes.substr(std::min(cut, bytes.size())), split);
  if (split != whole) novra_fuzz::fail("a split read decodes differently");
  if (pieces.windowRows() != oneRead.windowRows() || pieces.windowCols() != oneRead.windowCols())
    novra_fuzz::fail("a split read keeps another window size");
  if (oneRead.windowRows() < 0 || oneRead.windowRows() > 65535 || oneRead.windowCols() < 0 ||
      oneRead.windowCols() > 65535)
    novra_fuzz::fail("a window size no report can give");
  if (whole.size() > bytes.size()) novra_fuzz::fail("more data than bytes");

  std::string back;
  platform::TelnetDecoder().feed(platform::telnetEscape(bytes), back);
  if (back != bytes) novra_fuzz::fail("escaped bytes do not decode to themselves");

  auto inner = std::make_unique<novra_fuzz::MemoryLine>();
  novra_fuzz::MemoryLine& raw = *inner;
  raw.input = std::string(bytes);
  platform::TelnetLine line(std::move(inner));
  // A look for data decodes a bounded number of line bytes, so a run of
  // commands can leave it empty-handed while more bytes wait: the input is
  // over only when the line below has none left.
  std::string read;
  for (;;) {
    const int b = line.readByte();
    if (b < 0) {
      if (!raw.bytesWaiting()) break;
      continue;
    }
    read += static_cast<char>(b);
    if (read.size() > bytes.size()) novra_fuzz::fail("the line reads more than arrived");
  }
  if (read != whole) novra_fuzz::fail("the line reads other data than the decoder");
  if (line.terminalRows() != oneRead.windowRows()) novra_fuzz::fail("the line tells other rows than it was sent");
  // The line said its offers, then answers only: whole commands, a bounded
  // number of them.
  const std::string offers = platform::TelnetOptions().offers();
  if (raw.output.rfind(offers, 0) != 0) novra_fuzz::fail("the line did not start with its offers");
  const std::string answers = raw.output.substr(offers.size());
  if (answers.size() % 3 != 0 || answers.size() > 3 * platform::TelnetOptions::kMaxAnswers)
    novra_fuzz::fail("answers are not a bounded number of commands");
  for (std::size_t i = 0; i < answers.size(); i += 3) {
    const auto verb = static_cast<std::uint8_t>(answers[i + 1]);
    if (static_cast<std::uint8_t>(answers[i]) != platform::telnet::kIac || verb < platform::telnet::kWill)
      novra_fuzz::fail("an answer that is no option command");
  }
  raw.output.clear();
  line.write(bytes);
  if (raw.output != platform::telnetEscape(bytes)) novra_fuzz::fail("the line sends other bytes than the escaping");
  return 0;
}

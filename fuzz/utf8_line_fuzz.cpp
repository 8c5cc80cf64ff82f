// The caller's line on a UTF-8 terminal: every CP437 byte the door writes
// arrives as the UTF-8 glyph that maps back to it (ASCII and control bytes
// as they are), however the writes are cut; the caller's bytes come in.
#include <memory>

#include "fuzz_support.h"
#include "platform/cp437.h"
#include "platform/utf8_line.h"

namespace {

// The code point at out[pos] (advancing pos); -1 when it is no well-formed UTF-8.
long nextCodePoint(const std::string& out, std::size_t& pos) {
  if (pos >= out.size()) return -1;
  const auto lead = static_cast<unsigned char>(out[pos++]);
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead >= 0xF8) return -1;
  long cp = lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (pos >= out.size()) return -1;
    const auto c = static_cast<unsigned char>(out[pos++]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (c & 0x3F);
  }
  return cp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const std::size_t cut = in.byte();
  const std::string_view typed = in.takeUntil('\n').substr(0, 64);
  const std::string_view bytes = in.rest();

  auto inner = std::make_unique<novra_fuzz::MemoryLine>();
  novra_fuzz::MemoryLine& raw = *inner;
  raw.input = std::string(typed);
  platform::Utf8OutputLine line(std::move(inner));
  line.write(bytes.substr(0, cut));
  line.write(bytes.substr(std::min(cut, bytes.size())));

  std::size_t pos = 0;
  for (unsigned char b : bytes) {
    const long cp = nextCodePoint(raw.output, pos);
    if (cp < 0) novra_fuzz::fail("output is not UTF-8");
    if (b < 0x80 ? cp != b : platform::unicodeToCp437(static_cast<char32_t>(cp)) != b)
      novra_fuzz::fail("a glyph that does not map back to its byte");
  }
  if (pos != raw.output.size()) novra_fuzz::fail("output beyond the bytes written");

  std::size_t got = 0;
  for (int b = line.readByte(); b >= 0; b = line.readByte())
    if (++got > typed.size()) novra_fuzz::fail("more input than the caller typed");
  return 0;
}

// The sysop's keyboard bytes through the key decoder, arriving in pieces at
// times the input gives. Once the keys are taken and the Esc timeout has
// passed, nothing may be held back.
#include "fuzz_support.h"
#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  platform::KeyDecoder decoder;
  std::int64_t now = 0;
  std::size_t keys = 0;
  while (!in.empty()) {
    const std::size_t length = in.byte() % 16;
    now += in.byte() % 64;
    const std::string_view piece = in.take(length);
    decoder.feed(piece, now);
    while (decoder.next(now) != 0) ++keys;
  }
  now += platform::KeyDecoder::kEscTimeoutMs + 1;
  for (int k = decoder.next(now); k != 0; k = decoder.next(now))
    if (++keys > size) novra_fuzz::fail("more keys than bytes");
  if (decoder.holding() || decoder.hasKey()) novra_fuzz::fail("bytes held back after the timeout");
  return 0;
}

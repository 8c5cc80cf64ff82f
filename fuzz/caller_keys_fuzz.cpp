// The caller's key bytes through the caller key parser, as CP437 and as
// UTF-8: a split anywhere gives the same keys, no byte gives more than two
// keys, every key is a byte or a known key code (on a UTF-8 line no key is
// a byte above 127 that was not a whole character), and once the wait is
// over nothing is held.
#include <algorithm>
#include <vector>

#include "door/io/caller_keys.h"
#include "fuzz_support.h"

namespace {

bool knownKey(int k) {
  if (k > 0 && k <= 255) return k != 127;  // DEL is always Backspace
  if (k == door::kOtherCallerKey) return true;
  return (k >= -68 && k <= -59) || (k >= -83 && k <= -71) || k == -133 || k == -134;
}

void add(std::vector<int>& keys, door::CallerKeys k) {
  if (k.first != 0) keys.push_back(k.first);
  if (k.second != 0) {
    if (k.first == 0) novra_fuzz::fail("a second key without a first");
    keys.push_back(k.second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const std::size_t cut = in.byte();
  const bool utf8 = (cut & 1) != 0;
  const std::string_view bytes = in.rest();

  std::vector<int> whole;
  door::CallerKeyParser one;
  one.setUtf8(utf8);
  for (char c : bytes) add(whole, one.feed(static_cast<std::uint8_t>(c)));
  add(whole, one.expire());
  if (one.holding()) novra_fuzz::fail("bytes held after the wait");
  if (whole.size() > bytes.size()) novra_fuzz::fail("more keys than bytes");
  std::size_t high = 0;
  for (int k : whole) {
    if (!knownKey(k)) novra_fuzz::fail("a key code that names nothing");
    if (k >= 128) ++high;
  }
  // Each character of two bytes or more gives one key at most.
  if (utf8 && high * 2 > static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
                             return static_cast<std::uint8_t>(c) >= 0x80;
                           })))
    novra_fuzz::fail("a UTF-8 character gave more than one key");

  // Two reads with nothing between them but no wait: the same keys.
  std::vector<int> split;
  door::CallerKeyParser two;
  two.setUtf8(utf8);
  for (char c : bytes.substr(0, cut)) add(split, two.feed(static_cast<std::uint8_t>(c)));
  for (char c : bytes.substr(std::min(cut, bytes.size()))) add(split, two.feed(static_cast<std::uint8_t>(c)));
  add(split, two.expire());
  if (split != whole) novra_fuzz::fail("a split read gives other keys");
  return 0;
}

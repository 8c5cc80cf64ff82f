#include "door/session/builtin_texts.h"

#include <array>
#include <cstdint>

#include "common/scramble.h"

namespace door {

namespace {
constexpr std::size_t kTitleLength = 8;
constexpr std::size_t kSuffixLength = 5;
constexpr std::size_t kNoticeLength = 64;
constexpr std::size_t kAllLength = kTitleLength + kSuffixLength + kNoticeLength;
constexpr std::uint32_t kChecksum = 0x7f73dfbbu;

constexpr std::array<unsigned char, kAllLength> kStored{
    0xdd, 0x1b, 0x9c, 0x3d, 0x84, 0xd7, 0x11, 0x92, 0x4f, 0xf4, 0xbd, 0x64, 0xea, 0x42, 0xe5, 0xc7,
    0x3c, 0xab, 0x01, 0xae, 0xb3, 0x2d, 0xa5, 0x1a, 0xe5, 0xf5, 0x3b, 0xb8, 0x4f, 0xb6, 0xf6, 0x35,
    0xb8, 0x0c, 0xad, 0xfa, 0x3a, 0xad, 0x4f, 0xb1, 0xfb, 0x31, 0xea, 0x21, 0x8a, 0xc5, 0x06, 0x8b,
    0x4f, 0xa9, 0xfa, 0x27, 0xbe, 0x41, 0xe5, 0xd0, 0x35, 0xa6, 0x03, 0xe5, 0xf2, 0x33, 0xab, 0x06,
    0xab, 0xb3, 0x27, 0xa5, 0x00, 0xab, 0xb2, 0x74, 0xea, 0x4f, 0xe5, 0xb3, 0x74};

// The key is worked out when needed rather than kept beside the text.
std::string textKey() {
  std::string key;
  unsigned x = 7;
  for (int i = 0; i < 5; ++i) {
    x = (x * 37 + 11) % 251;
    key.push_back(static_cast<char>(x));
  }
  return key;
}

std::uint32_t checksum(std::string_view text) {
  std::uint32_t h = 0x811c9dc5u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x01000193u;
  }
  return h;
}
}  // namespace

std::string_view storedBuiltInTexts() {
  return {reinterpret_cast<const char*>(kStored.data()), kStored.size()};
}

void openBuiltInTexts(std::string_view stored, BuiltInTexts& t) {
  std::string all(stored);
  common::scrambleText(all, textKey());
  t.intact = all.size() == kAllLength && checksum(all) == kChecksum;
  all.resize(kAllLength, ' ');
  t.shortTitle = all.substr(0, kTitleLength);
  t.titleSuffix = all.substr(kTitleLength, kSuffixLength);
  t.notice = all.substr(kTitleLength + kSuffixLength, kNoticeLength);
  t.closingNotice = all;
  t.doorName = t.shortTitle;
  t.doorVersion = t.titleSuffix;
  while (!t.doorVersion.empty() && t.doorVersion.back() == ' ') t.doorVersion.pop_back();
}

}  // namespace door

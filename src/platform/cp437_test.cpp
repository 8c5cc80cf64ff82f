#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::cp437ToUtf8;
using platform::cp437TextToUtf8;
using platform::unicodeToCp437;

TEST(Cp437, GlyphsOfKnownBytes) {
  struct Case {
    int byte;
    const char* utf8;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x02, "☻"}, {0x07, "•"}, {0x08, "◘"}, {0x0A, "◙"}, {0x0D, "♪"},
      {0x1B, "←"}, {0x1F, "▼"}, {0x41, "A"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x9E, "₧"}, {0xB0, "░"},
      {0xC9, "╔"}, {0xCD, "═"}, {0xDB, "█"}, {0xE1, "ß"}, {0xE6, "µ"}, {0xFA, "·"}, {0xFE, "■"},
      {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437ToUtf8(static_cast<std::uint8_t>(c.byte)), c.utf8) << c.byte;
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyphThatMapsBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    char32_t u = platform::cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(u, 0x20u) << b;
    EXPECT_FALSE(u >= 0x7F && u < 0xA0) << b;
    EXPECT_TRUE(seen.insert(u).second) << "duplicate glyph for " << b;
    EXPECT_EQ(unicodeToCp437(u), b);
  }
  EXPECT_EQ(unicodeToCp437(U'\u03B2'), 0xE1);  // beta typed for sharp s
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);    // no euro sign on a PC
}

TEST(Cp437, TextKeepsControlsOnlyWhenAsked) {
  std::string text("\x01\r\n\x7F\xB3", 5);
  EXPECT_EQ(cp437TextToUtf8(text, true), "\x01\r\n\x7F│");
  EXPECT_EQ(cp437TextToUtf8(text, false), "☺♪◙⌂│");
}

}  // namespace

#include "common/scramble.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrambleText, XorsWithKeyAndHighBitAndIsSelfInverse) {
  std::string t = "AB";
  common::scrambleText(t, "\x01");
  EXPECT_EQ(t, std::string("\xC0\xC3"));
  common::scrambleText(t, "\x01");
  EXPECT_EQ(t, "AB");
}

TEST(ScrambleText, KeyRepeatsAndEmptyKeyOrTextIsUnchanged) {
  std::string t = "abcd";
  common::scrambleText(t, "xy");
  EXPECT_EQ(static_cast<unsigned char>(t[2]), ('c' ^ 'x' ^ 0x80));
  EXPECT_EQ(static_cast<unsigned char>(t[3]), ('d' ^ 'y' ^ 0x80));
  std::string u = "same";
  common::scrambleText(u, "");
  EXPECT_EQ(u, "same");
  std::string e;
  common::scrambleText(e, "key");
  EXPECT_EQ(e, "");
}

}  // namespace

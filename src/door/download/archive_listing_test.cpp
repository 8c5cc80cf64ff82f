/*
 * Compares the listing's texts with exact strings, mostly for values at the edge of a column or
 * beyond it. The helpers are tested one by one first, then together through addMember and
 * archiveTotalsLine.
 */
#include "door/download/archive_listing.h"

#include <gtest/gtest.h>

namespace door {
namespace {

// 10000000 has 8 digits for 7 columns: divided by 1024 it is 9765, remainder 640, which rounds up
// to 9766K. 0xFFFFFFFF becomes 4194304K, which fits 8 columns but not 7, where it goes on to
// 4096M.
TEST(ArchiveListing, NumbersKeepToTheirColumns) {
  struct Case {
    std::uint64_t value;
    std::size_t width;
    const char* shown;
  } cases[] = {
      {0, 7, "      0"},
      {9999999, 7, "9999999"},
      {10000000, 7, "  9766K"},  // 9765.6 K
      {0xFFFFFFFFu, 7, "  4096M"},
      {0xFFFFFFFFu, 8, "4194304K"},
      {2 * std::uint64_t{0xFFFFFFFFu}, 7, "  8192M"},
      {~std::uint64_t{0}, 7, " 16384P"},
      {~std::uint64_t{0}, 2, "16E"},  // no unit fits: as short as it gets
  };
  for (const auto& c : cases) EXPECT_EQ(fittedNumber(c.value, c.width), c.shown) << c.value;
}

TEST(ArchiveListing, MethodTextsAreEightCharacters) {
  EXPECT_EQ(arjMethodText(0), " Type 0 ");
  EXPECT_EQ(arjMethodText(4), " Type 4 ");
  EXPECT_EQ(arjMethodText(12), " Type 12");
  EXPECT_EQ(arjMethodText(255), " Type255");
  EXPECT_EQ(zipMethodText(1), " Shrunk ");
  EXPECT_EQ(zipMethodText(4), "Reduced ");
  EXPECT_EQ(zipMethodText(6), "Imploded");
  EXPECT_EQ(zipMethodText(8), "Unknown ");
}

TEST(ArchiveListing, NamesShowControlBytesAsPlaceholdersAndFitTheLine) {
  EXPECT_EQ(shownMemberName("EVIL\x1b[2J.TXT"), "EVIL?[2J.TXT");
  // The explicit length carries the zero byte into the string; without it the text would end after
  // "A".
  EXPECT_EQ(shownMemberName(std::string("A\0B\x7F\r\n", 6)), "A?B???");
  EXPECT_EQ(shownMemberName("\x80\xC4\xFF.TXT"), "\x80\xC4\xFF.TXT");  // CP437 letters and lines stay
  EXPECT_EQ(shownMemberName(std::string(200, 'N')), std::string(35, 'N'));
}

TEST(ArchiveListing, HostileMemberLineAndTotalsKeepTheirColumns) {
  ArchiveDirectory dir;
  MemberHeader m;
  m.name = "evil\x1b[2J.txt";
  m.methodText = zipMethodText(0);
  m.uncompressedSize = 0xFFFFFFFFu;
  m.compressedSize = 0xFFFFFFFFu;
  // Year field 12 counts from 1980 and gives 92; month 12 and day 20 complete 12-20-92.
  m.dosDate = static_cast<std::uint16_t>((12 << 9) | (12 << 5) | 20);
  m.dosTime = static_cast<std::uint16_t>((13 << 11) | (45 << 5));
  addMember(dir, m);
  // The second copy takes both sums past 32 bits.
  addMember(dir, m);
  ASSERT_EQ(dir.lines.size(), 2u);
  EXPECT_EQ(dir.lines[0], "  4096M   Stored 4194304K  12-20-92  13:45  EVIL?[2J.TXT");
  EXPECT_EQ(dir.totalLength, 2 * std::uint64_t{0xFFFFFFFFu});
  EXPECT_EQ(archiveTotalsLine(dir), "  8192M" + std::string(11, ' ') + "  8192M" + std::string(19, ' ') + "2");
  // A control byte keeps the name from being taken as the month's text.
  EXPECT_TRUE(dir.textMember.empty());
}

}  // namespace
}  // namespace door

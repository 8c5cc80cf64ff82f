#include "listgen/list_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/block_reader.h"
#include "common/listing_rules.h"
#include "listgen/tables.h"

namespace listgen {
namespace {

using common::columnChar;
using common::columns;
namespace col = common::listcol;

std::vector<std::string> readLines(const std::string& bytes) {
  common::MemoryByteSource src(bytes);
  common::BlockReader reader(src, static_cast<std::int64_t>(bytes.size()), common::kDoorBlockSize);
  std::vector<std::string> lines;
  while (reader.next()) {
    common::LineCutter cut(reader.text());
    std::string_view line;
    while (cut.next(line)) lines.emplace_back(line);
  }
  return lines;
}

const AreaCode* areaOf(std::string_view code) {
  for (std::size_t i = 0; i < kAreaCodeCount; ++i)
    if (code == kAreaCodes[i].code) return &kAreaCodes[i];
  return nullptr;
}

TEST(ListGenerator, ListParsesWithTheListingRules) {
  ListOptions opt;
  opt.listings = 1500;
  opt.seed = 1992;
  const std::string list = makeList(opt);
  ASSERT_NE(list.substr(0, 512).find("\r\n"), std::string::npos);  // the door's acceptance test
  const auto lines = readLines(list);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')));

  std::size_t i = 0;
  while (i < lines.size() && lines[i].substr(0, 5) != "PHONE") {
    EXPECT_EQ(common::listingValue(lines[i]), 0) << "preamble: " << lines[i];
    // The information text, shown by the I command on an 80-column screen.
    EXPECT_LE(lines[i].size(), 79u) << "preamble: " << lines[i];
    ++i;
  }
  ASSERT_LT(i, lines.size()) << "no PHONE header";
  ASSERT_GT(i, 5u);

  std::set<std::string> brandLetters, modemLetters;
  for (std::size_t b = 0; b < kBrandCount; ++b) brandLetters.insert(std::string(1, kBrands[b].letter));
  for (std::size_t m = 0; m < kModemCount; ++m) modemLetters.insert(std::string(1, kModems[m].letter));

  std::size_t listings = 0, nonListings = 0, longLines = 0;
  std::set<char> brandsSeen, marksSeen;
  std::string lastArea;
  for (++i; i < lines.size() && lines[i].substr(0, 5) != "-----"; ++i) {
    const std::string& l = lines[i];
    EXPECT_EQ(l.find("---------------"), std::string::npos) << l;
    long value = common::listingValue(l);
    if (value == 0) {
      ++nonListings;
      continue;
    }
    ASSERT_TRUE(common::isDoorListing(l)) << l;
    ++listings;
    if (l.size() >= 80) ++longLines;
    std::string area = l.substr(0, 3);
    EXPECT_GE(area, lastArea) << "area codes out of order at " << l;
    lastArea = area;
    const AreaCode* ac = areaOf(area);
    ASSERT_NE(ac, nullptr) << l;
    EXPECT_TRUE(common::isAreaCodeInput(area)) << area;
    EXPECT_TRUE(common::stateEquals(l, ac->state)) << l;
    EXPECT_EQ(l[3], '-');
    EXPECT_EQ(l[7], '-');
    EXPECT_EQ(l[12], ' ');
    EXPECT_TRUE(common::isStateInput(columns(l, col::kState, 2))) << l;
    EXPECT_NE(columnChar(l, col::kCity), ' ') << l;
    EXPECT_NE(columnChar(l, col::kSysop), ' ') << l;
    char brand = columnChar(l, col::kBrand);
    EXPECT_TRUE(brandLetters.count(std::string(1, brand))) << l;
    brandsSeen.insert(brand);
    for (char m : columns(l, col::kModem, 3))
      EXPECT_TRUE(m == ' ' || modemLetters.count(std::string(1, m))) << l;
    char mark = columnChar(l, col::kMark);
    EXPECT_NE(std::string("* @+").find(mark), std::string::npos) << l;
    marksSeen.insert(mark);
    EXPECT_GT(l.size(), col::kName) << l;
    EXPECT_NE(columnChar(l, col::kName), ' ') << l;
  }
  EXPECT_EQ(listings, opt.listings);
  EXPECT_GT(nonListings, 10u);
  EXPECT_GT(longLines, 10u);
  EXPECT_TRUE(brandsSeen.count(' ') && brandsSeen.count('$') && brandsSeen.count('P'));
  EXPECT_TRUE(marksSeen.count('*') && marksSeen.count('@'));

  // The symbols section: a rule line, a run of fifteen "-", the "E N D" line last.
  ASSERT_LT(i, lines.size()) << "no symbols section";
  EXPECT_NE(lines[i].find("---------------"), std::string::npos);
  EXPECT_NE(lines.back().find("E N D"), std::string::npos);
  for (std::size_t k = i; k + 1 < lines.size(); ++k)
    EXPECT_EQ(lines[k].find("E N D"), std::string::npos) << lines[k];
}

TEST(ListGenerator, SameSeedSameBytes) {
  ListOptions a;
  a.listings = 300;
  a.seed = 5;
  ListOptions b = a;
  b.seed = 6;
  const std::string first = makeList(a);
  EXPECT_EQ(makeList(a), first);
  EXPECT_NE(makeList(b), first);
  std::uint64_t streamed = 0;
  ListStats stats = writeList(a, [&](std::string_view piece) { streamed += piece.size(); });
  EXPECT_EQ(stats.bytes, first.size());
  EXPECT_EQ(streamed, first.size());
  EXPECT_EQ(stats.listings, 300u);
}

TEST(ListGenerator, SizeOption) {
  for (std::uint64_t bytes : {20000ull, 2000000ull}) {
    ListOptions opt;
    opt.approxBytes = bytes;
    std::uint64_t size = writeList(opt, [](std::string_view) {}).bytes;
    EXPECT_GT(size, bytes * 85 / 100) << bytes;
    EXPECT_LT(size, bytes * 115 / 100) << bytes;
  }
  ListOptions none;
  none.listings = 0;
  EXPECT_EQ(readLines(makeList(none)).back().find("E N D") != std::string::npos, true);
}

TEST(ListGenerator, ListingLineColumns) {
  Board b;
  b.phone = "212-555-1212";
  b.state = "NY";
  b.city = "New York";
  b.sysop = "John Smith";
  b.brand = '$';
  b.speed = "14.4";
  b.modems = "HV";
  b.nodes = 4;
  b.mark = '@';
  b.nameAndFeatures = "The Big Apple, Files";
  const std::string l = listingLine(b);
  EXPECT_EQ(l, "212-555-1212 NY     New York John Smith      $14.4 HV   4@The Big Apple, Files");
  EXPECT_TRUE(common::stateEquals(l, "NY"));
  EXPECT_TRUE(common::brandMatches(l, 'R'));
  EXPECT_TRUE(common::modemMatches(l, 'V'));
  EXPECT_TRUE(common::isNewOrChanged(l));
  EXPECT_EQ(columns(l, col::kName, 100), "The Big Apple, Files");
  EXPECT_EQ(columns(l, col::kCity, 9), "New York ");
  EXPECT_EQ(columns(l, col::kSysop, 16), "John Smith      ");
}

}  // namespace
}  // namespace listgen

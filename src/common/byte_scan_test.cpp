#include "common/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/block_reader.h"
#include "common/folded_finder.h"
#include "testing/scan_levels.h"

namespace common {
namespace {

std::size_t plainFind(std::string_view hay, std::size_t from, std::string_view needle, bool folded) {
  std::string h(hay);
  if (folded)
    for (char& c : h) c = static_cast<char>(foldedByte(static_cast<unsigned char>(c)));
  return h.find(needle, from);
}

// Random texts over a small alphabet (so that matches are frequent and
// fall at every offset of the 16- and 32-byte steps), letters of both
// cases, CP437 bytes whose low bits are those of letters, carriage returns,
// and bytes that differ only by 20h from others (a dash and a carriage
// return, a star and a line feed).
std::string randomText(std::mt19937& rng, std::size_t size) {
  static const std::string alphabet = "aAbB\xC1\xE1\r\n*@ -";
  std::string s(size, ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

TEST(ByteScan, FindsWhatAPlainSearchFinds) {
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    ASSERT_EQ(scanLevel(), level);
    std::mt19937 rng(5);
    for (int round = 0; round < 800; ++round) {
      const std::string hay = randomText(rng, rng() % 1200);
      // Short needles match by chance; longer ones (up to past a 64-byte
      // step) are cut from the text, so that they are found too.
      std::string needle = randomText(rng, 1 + rng() % 4);
      if (round % 2 == 1 && hay.size() > 4) {
        const std::size_t at = rng() % (hay.size() - 4);
        needle = hay.substr(at, 1 + rng() % std::min<std::size_t>(80, hay.size() - at));
      }
      std::string upperNeedle = needle;
      for (char& c : upperNeedle) c = static_cast<char>(foldedByte(static_cast<unsigned char>(c)));
      for (std::size_t from : {std::size_t{0}, std::size_t{7}, hay.size() / 2, hay.size()}) {
        SCOPED_TRACE(std::to_string(round) + " from " + std::to_string(from));
        EXPECT_EQ(findBytes(hay, from, needle, false), plainFind(hay, from, needle, false));
        EXPECT_EQ(findBytes(hay, from, needle, true), plainFind(hay, from, needle, true));
        EXPECT_EQ(FoldedFinder(upperNeedle).find(hay, from), plainFind(hay, from, upperNeedle, true));
      }
    }
  }
}

TEST(ByteScan, CarriageReturnsAndMarksComeInOrderFromAnyPosition) {
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    std::mt19937 rng(6);
    CrFinder crs, both;
    for (int round = 0; round < 100; ++round) {
      const std::string text = randomText(rng, rng() % 400);
      crs.reset(text);
      both.reset(text, '*', '@');
      for (std::size_t from = 0; from <= text.size() + 1; ++from) {
        ASSERT_EQ(crs.next(from), text.find('\r', from)) << round << " from " << from;
        ASSERT_EQ(both.next(from), text.find('\r', from)) << round << " from " << from;
        ASSERT_EQ(both.nextMark(from), text.find_first_of("*@", from)) << round << " from " << from;
        for (std::size_t floor : {std::size_t{0}, from / 2}) {
          const std::size_t last = from == 0 || from > text.size() ? std::string::npos : text.rfind('\r', from - 1);
          const std::size_t want = last != std::string::npos && last >= floor ? last : std::string::npos;
          ASSERT_EQ(both.previous(from, floor), want) << round << " before " << from << " floor " << floor;
        }
      }
    }
  }
}

TEST(ByteScan, TheLineOfAByteIsTheOneTheLineCutterGives) {
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
      const std::string text = randomText(rng, rng() % 200);
      // Where each byte belongs as the cutter goes: a line's start, or none.
      std::vector<std::size_t> owner(text.size(), std::string_view::npos);
      for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t cr = text.find('\r', pos);
        const std::size_t end = cr == std::string::npos ? text.size() : cr + 1;
        for (std::size_t i = pos; i < end; ++i) owner[i] = pos;
        if (cr == std::string::npos) break;
        pos = cr + 2;
      }
      for (std::size_t at = 0; at < text.size(); ++at)
        ASSERT_EQ(lineStartOf(text, 0, at), owner[at]) << round << " at " << at;
    }
  }
}

// Texts with lines long enough to reach the listing columns: mostly
// letters and blanks (and bytes that differ from a carriage return, an H,
// an R, a blank or a "$" in one bit only), now and then a line end, a run
// of carriage returns, a carriage return with no line feed, or a line feed
// alone.
std::string columnText(std::mt19937& rng, std::size_t size) {
  static const std::string filler = std::string("HRrxV $\x04\xA4\x8D\xC8") + '\0';
  static const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\r\r", "\r\r\r\n", "\rH", "\n", "\r"};
  std::string s;
  while (s.size() < size) {
    if (rng() % 40 == 0)
      s += ends[rng() % ends.size()];
    else
      s += filler[rng() % filler.size()];
  }
  s.resize(size);
  return s;
}

// Where each byte belongs as LineCutter cuts the text: the start of its
// line (a line's carriage return included), or npos.
std::vector<std::size_t> lineOwners(std::string_view text) {
  std::vector<std::size_t> owner(text.size(), std::string_view::npos);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) break;  // no line
    for (std::size_t i = pos; i <= cr; ++i) owner[i] = pos;
    pos = cr + 2;
  }
  return owner;
}

// The lines (start, end) that own a byte for which `marked` holds, in order.
template <typename Marked>
std::vector<std::pair<std::size_t, std::size_t>> linesOwning(std::string_view text, Marked marked) {
  const std::vector<std::size_t> owner = lineOwners(text);
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (owner[i] == std::string_view::npos || !marked(i)) continue;
    if (!lines.empty() && lines.back().first == owner[i]) continue;
    lines.emplace_back(owner[i], text.find('\r', owner[i]));
  }
  return lines;
}

std::vector<std::pair<std::size_t, std::size_t>> walkedLines(const CrFinder& crs, int stopAfter = 0) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  crs.eachMarkedLine([&](std::size_t start, std::size_t end) {
    lines.emplace_back(start, end);
    return stopAfter == 0 || static_cast<int>(lines.size()) < stopAfter;
  });
  return lines;
}

// One of `bytes` standing `first` to `last` bytes into a line, counted
// from each place a line may start.
struct Column {
  std::string bytes;
  std::size_t first, last;

  bool marks(std::string_view text, std::size_t p) const {
    if (bytes.find(text[p]) == std::string::npos) return false;
    for (std::size_t k = first; k <= last; ++k)
      if (p == k || (p >= k + 2 && text[p - k - 2] == '\r')) return true;
    return false;
  }
};

TEST(ByteScan, AColumnIsMarkedWhereALineMayStartThatFarBefore) {
  const std::vector<Column> columns = {
      {"H", 51, 53}, {"R $", 45, 45}, {"x", 45, 45}, {"R", 0, 0},           {"H", 0, 2},
      {"$r", 60, 60}, {std::string(1, '\0'), 2, 3}, {"$VR", 45, 45}, {"\x04r ", 5, 7}};
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    std::mt19937 rng(8);
    CrFinder crs;
    for (int round = 0; round < 300; ++round) {
      const std::string text = columnText(rng, rng() % 700);
      for (const Column& c : columns) {
        SCOPED_TRACE(std::to_string(round) + " column " + c.bytes + " " + std::to_string(c.first));
        crs.resetColumns(text, c.bytes, c.first, c.last);
        auto wanted = [&](std::size_t p) { return c.marks(text, p); };
        std::size_t want = std::string::npos;
        for (std::size_t p = text.size(); p-- > 0;)
          if (wanted(p)) want = p;
        for (std::size_t from = 0; from <= text.size(); ++from) {
          if (want != std::string::npos && want < from) {
            want = std::string::npos;
            for (std::size_t p = from; p < text.size() && want == std::string::npos; ++p)
              if (wanted(p)) want = p;
          }
          ASSERT_EQ(crs.nextMark(from), want) << "from " << from;
          ASSERT_EQ(crs.next(from), text.find('\r', from)) << "from " << from;
        }
        ASSERT_EQ(walkedLines(crs), linesOwning(text, wanted));
      }
      // The carriage returns alone mark nothing.
      crs.reset(text);
      ASSERT_EQ(crs.nextMark(0), std::string::npos);
      ASSERT_TRUE(walkedLines(crs).empty());
    }
  }
}

// Texts of lines shaped like listings around a column: lengths that end
// just before, in and just after the column, lines as long as a word or
// two past it, the wanted bytes in the column and in the ones next to it,
// and now and then a run of carriage returns, a carriage return with no
// line feed, or a line feed alone.
std::string listingText(std::mt19937& rng, std::size_t lines, char wanted) {
  static const std::vector<std::size_t> lengths = {0,  1,  44, 45,  46,  47,  50,  51,  52,  53,  54,  55,  56,
                                                   60, 63, 64, 65,  100, 107, 116, 117, 118, 127, 128, 129, 180, 200};
  static const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n",
                                                "\r\n", "\r\r\n", "\r\r\r\n", "\r", "\n"};
  std::string s;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string line(lengths[rng() % lengths.size()], 'x');
    for (char& c : line)
      if (rng() % 8 == 0) c = wanted;
    for (std::size_t k = 44; k < 56 && k < line.size(); ++k)
      if (rng() % 3 == 0) line[k] = rng() % 2 ? wanted : '$';
    s += line;
    s += ends[rng() % ends.size()];
  }
  return s;
}

TEST(ByteScan, TheLinesOfAColumnAreTheOnesTheLineCutterGivesWhateverTheLinesAround) {
  const std::vector<Column> columns = {{"H", 51, 53}, {"R $", 45, 45}, {"H", 45, 46}, {"*@", 57, 57}};
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    std::mt19937 rng(10);
    CrFinder crs;
    for (int round = 0; round < 300; ++round) {
      for (const Column& c : columns) {
        std::string text = listingText(rng, 1 + rng() % 90, c.bytes[0]);
        text.resize(text.size() - rng() % std::min<std::size_t>(text.size(), 70));  // any size, not whole words
        SCOPED_TRACE(std::to_string(round) + " column " + c.bytes + " size " + std::to_string(text.size()));
        crs.resetColumns(text, c.bytes, c.first, c.last);
        const auto want = linesOwning(text, [&](std::size_t p) { return c.marks(text, p); });
        ASSERT_EQ(walkedLines(crs), want);
        if (want.size() >= 3) {
          const auto three = walkedLines(crs, 3);
          ASSERT_EQ(three, decltype(want)(want.begin(), want.begin() + 3));
        }
      }
    }
  }
}

TEST(ByteScan, TheLinesOfTheMarksAreTheOnesTheLineCutterGives) {
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    std::mt19937 rng(9);
    CrFinder crs;
    for (int round = 0; round < 400; ++round) {
      // Short lines and long ones, marks near and far from the line ends.
      const std::string text = round % 2 == 0 ? randomText(rng, rng() % 400) : columnText(rng, rng() % 900);
      SCOPED_TRACE(round);
      crs.reset(text, '*', 'H');
      const auto want = linesOwning(text, [&](std::size_t p) { return text[p] == '*' || text[p] == 'H'; });
      ASSERT_EQ(walkedLines(crs), want);
      if (want.size() >= 2) {
        const auto two = walkedLines(crs, 2);
        ASSERT_EQ(two, decltype(want)(want.begin(), want.begin() + 2));
      }
    }
  }
}

// Serves a file of known bytes and counts the reads; fails at one offset.
class CountedSource final : public ByteSource {
 public:
  explicit CountedSource(std::string bytes) : bytes_(std::move(bytes)), memory_(bytes_) {}
  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override {
    ++reads;
    if (offset == failAt) {
      got = 0;
      return 5;
    }
    return memory_.readAt(offset, buf, n, got);
  }
  int reads = 0;
  std::int64_t failAt = -1;

 private:
  std::string bytes_;
  MemoryByteSource memory_;
};

TEST(ReadAhead, BlocksAreTheSameFromFewerReads) {
  std::string list;
  for (int i = 0; list.size() < 100000; ++i) list += "212-555-" + std::to_string(1000 + i) + " NY\r\n";
  CountedSource direct(list), under(list);
  ReadAheadSource ahead(under, 16384);
  BlockReader plain(direct, static_cast<std::int64_t>(list.size()), 1000);
  BlockReader fast(ahead, static_cast<std::int64_t>(list.size()), 1000);
  int blocks = 0;
  while (plain.next()) {
    ASSERT_TRUE(fast.next());
    ASSERT_EQ(fast.text(), plain.text()) << "block " << blocks;
    ASSERT_EQ(fast.raw(), plain.raw());
    ++blocks;
  }
  EXPECT_FALSE(fast.next());
  EXPECT_LE(under.reads, 8);
  EXPECT_GT(blocks, 90);
  // Each piece sits at its file offset's place within a page (the kernel's
  // copy is fastest so).
  for (std::int64_t at : {0, 1, 4095, 4097, 70001}) {
    std::string_view view;
    ASSERT_TRUE(ahead.viewAt(at, 100, view));
    EXPECT_EQ((reinterpret_cast<std::uintptr_t>(view.data()) - static_cast<std::uintptr_t>(at)) % kPageSize, 0u) << at;
    EXPECT_EQ(view, std::string_view(list).substr(static_cast<std::size_t>(at), 100));
  }
}

TEST(ReadAhead, AnErrorShowsAtTheBlockItHitsAndNotBefore) {
  const std::string list(50000, 'x');
  CountedSource under(list);
  under.failAt = 20000;
  ReadAheadSource ahead(under, 16384);
  char buf[1000];
  std::size_t got = 0;
  EXPECT_EQ(ahead.readAt(19000, buf, 1000, got), 0);  // a piece from 19000 on
  EXPECT_EQ(got, 1000u);
  EXPECT_EQ(ahead.readAt(20000, buf, 1000, got), 0);   // still inside that piece
  EXPECT_EQ(ahead.readAt(36000, buf, 1000, got), 0);   // a new piece from 36000
  EXPECT_EQ(got, 1000u);
  EXPECT_NE(ahead.readAt(20000, buf, 1000, got), 0);   // the block at the failing offset itself
}

}  // namespace
}  // namespace common

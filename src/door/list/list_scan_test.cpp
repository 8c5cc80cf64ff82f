#include "door/list/list_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/list/list_fixture.h"

namespace door {
namespace {

// Records what the scan asks of the display.
class RecordingSink final : public ScanSink {
 public:
  void addDot() override { events += '.'; }
  void removeDot() override { events += '<'; }
  void newProgressLine(bool withText) override { events += withText ? 'S' : 's'; }
  bool showListing(std::string_view line) override {
    events += 'L';
    shown.emplace_back(line);
    return stopAfter == 0 || static_cast<int>(shown.size()) < stopAfter;
  }
  std::string events;
  std::vector<std::string> shown;
  int stopAfter = 0;
};

std::vector<std::string> phones(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.substr(0, 12));
  return out;
}

struct ScanCase {
  const char* name;
  SearchRequest request;
  std::vector<std::string> phones;
};

class ScanOverSmallList : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanOverSmallList, ShowsExactlyTheMatchingListings) {
  const std::string list = fixture::smallList();
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  RecordingSink sink;
  ScanOutcome out = scanList(reader, GetParam().request, sink, {});
  EXPECT_EQ(phones(sink.shown), GetParam().phones);
  EXPECT_EQ(out.count, static_cast<int>(GetParam().phones.size()));
  EXPECT_FALSE(out.aborted);
}

const std::vector<std::string> k212 = {"212-555-0001", "212-555-0002", "212-555-0003", "212-555-0004"};

INSTANTIATE_TEST_SUITE_P(
    Searches, ScanOverSmallList,
    ::testing::Values(
        // The group of 212 only: the second 212 group lies more than six lines on.
        ScanCase{"Area", searchRequest(SearchScope::AreaCode, "212"), k212},
        ScanCase{"AreaWithBrandR", searchRequest(SearchScope::AreaCode, "212", SearchFilter::Brand, "R"),
                 {"212-555-0001", "212-555-0002", "212-555-0003"}},
        // 199 and 920 lines are laid out as NY listings but are none.
        ScanCase{"State", searchRequest(SearchScope::State, "NY"),
                 {"212-555-0001", "212-555-0002", "212-555-0003", "212-555-0004", "315-555-0001", "212-555-0099"}},
        ScanCase{"BrandREntire", searchRequest(SearchScope::EntireList, "", SearchFilter::Brand, "R"),
                 {"212-555-0001", "212-555-0002", "212-555-0003", "303-555-0002", "212-555-0099"}},
        ScanCase{"BrandQ", searchRequest(SearchScope::EntireList, "", SearchFilter::Brand, "Q"), {"303-555-0001"}},
        ScanCase{"NewChanged", searchRequest(SearchScope::EntireList, "", SearchFilter::NewChanged),
                 {"212-555-0002", "212-555-0003", "212-555-0099"}},
        ScanCase{"ModemXInState", searchRequest(SearchScope::State, "NY", SearchFilter::Modem, "X"),
                 {"212-555-0001", "212-555-0003", "315-555-0001", "212-555-0099"}},
        ScanCase{"TextAnyCase", searchRequest(SearchScope::EntireList, "", SearchFilter::Text, "BOSTON"),
                 {"212-555-0003", "303-555-0001"}},
        ScanCase{"TextInArea", searchRequest(SearchScope::AreaCode, "303", SearchFilter::Text, "BOULDER"), {"303-555-0002"}},
        ScanCase{"NothingFound", searchRequest(SearchScope::AreaCode, "505"), {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ListScan, AStoppedDisplayEndsTheScanAtOnce) {
  const std::string list = fixture::smallList();
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  RecordingSink sink;
  sink.stopAfter = 2;
  ScanOutcome out = scanList(reader, searchRequest(SearchScope::State, "NY"), sink, {});
  EXPECT_TRUE(out.aborted);
  EXPECT_EQ(out.count, 2);
  EXPECT_EQ(sink.shown.size(), 2u);
}

// A list of `blocks` blocks of 8192 bytes, with a line of `areaCode` in
// the block numbered `at` (from 0) and none anywhere else.
std::string blocksWithOneMatch(int blocks, int at, const std::string& areaCode) {
  std::string s;
  for (int b = 0; b < blocks; ++b) {
    std::string block;
    std::string line = b == at ? fixture::listing(areaCode + "-555-0001", "NY", "X", "Y", 'R', "", ' ', "Z")
                               : fixture::listing("999-555-0001", "ZZ", "X", "Y", 'R', "", ' ', "Z");
    while (block.size() + line.size() + 2 <= 8192) block += line + "\r\n";
    block.resize(8192, ' ');
    block[8190] = '\r';
    block[8191] = '\n';
    s += block;
  }
  return s;
}

TEST(ListScan, ProgressDotsGrowAndShrinkPerBlockUntilTheFirstListing) {
  const std::string list = blocksWithOneMatch(11, 10, "212");
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  RecordingSink sink;
  scanList(reader, searchRequest(SearchScope::AreaCode, "212"), sink, {});
  EXPECT_EQ(sink.events.substr(0, 12), "....<<<<...L");
}

TEST(ListScan, StateSearchStartsANewProgressLineAfterEachShownRun) {
  const std::string list = fixture::smallList();
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  RecordingSink sink;
  ScanOptions quiet;
  quiet.searchingMessage = false;
  scanList(reader, searchRequest(SearchScope::State, "NY"), sink, {});
  // A new progress line after each run of shown listings that the state's
  // lines leave: the comment line, 303, 404 and the symbols rule.
  EXPECT_EQ(sink.events, ".LLLSLSLSLS");
  RecordingSink quietSink;
  reader.rewind();
  scanList(reader, searchRequest(SearchScope::State, "NY"), quietSink, quiet);
  EXPECT_EQ(quietSink.events, ".LLLsLsLsLs");
}

TEST(ListScan, EntireTextSearchRestartsProgressAfterSixLinesWithoutTheText) {
  const std::string list = fixture::smallList();
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  RecordingSink sink;
  scanList(reader, searchRequest(SearchScope::EntireList, "", SearchFilter::Text, "BRAND"), sink, {});
  // Two listings in a row, then six lines without the text.
  EXPECT_EQ(sink.events, ".LLS");
}

TEST(ListScan, MalformedListsNeverStallOrReadPastTheGivenSize) {
  std::string longLine(20000, 'A');
  const std::string good = fixture::listing("212-555-0001", "NY", "X", "Y", 'R', "", ' ', "Z") + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t size;
    int expected;
  } cases[] = {
      {"overlong line", good + longLine + "\r\n" + good, -1, 2},
      {"no line feed at all", std::string(30000, 'x'), -1, 0},
      {"nul bytes", std::string(9000, '\0') + "\n" + good, -1, 1},
      {"shrunk since start-up", good + good, 100000, 2},
      {"grown since start-up", good + good + good, static_cast<std::int64_t>(good.size() * 2), 2},
      {"lf only", "212-555-0001  NY\n212-555-0002  NY\n", -1, 0},
  };
  for (auto& c : cases) {
    std::int64_t size = c.size < 0 ? static_cast<std::int64_t>(c.bytes.size()) : c.size;
    common::MemoryByteSource src(c.bytes);
    common::BlockReader reader(src, size);
    RecordingSink sink;
    ScanOutcome out = scanList(reader, searchRequest(SearchScope::EntireList, "", SearchFilter::Brand, "R"), sink, {});
    EXPECT_EQ(out.count, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace door

namespace door {
namespace {

TEST(ListScan, TextTestFoldsAsciiLettersOnly) {
  struct Case {
    const char* line;
    const char* text;
    bool found;
  } cases[] = {
      {"Big Apple boston", "BOSTON", true}, {"BOSTON", "BOSTON", true},   {"BOSTO", "BOSTON", false},
      {"x\xE9t\xE9", "X\xE9T\xE9", true},   {"x\xC9T\xC9", "X\xE9T\xE9", false}, {"bosXton", "BOSTON", false},
      {"", "A", false},                     {"abc", "", true},           {"aaab", "AAB", true},
  };
  for (const auto& c : cases) EXPECT_EQ(containsText(c.line, c.text), c.found) << c.line << " / " << c.text;
}

TEST(ListScan, CountsBeyondSixteenBits) {
  const std::string line = fixture::listing("212-555-0001", "NY", "X", "Y", 'R', "", ' ', "Z") + "\r\n";
  std::string list;
  list.reserve(line.size() * 70000);
  for (int i = 0; i < 70000; ++i) list += line;
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  class Counting final : public ScanSink {
   public:
    void addDot() override {}
    void removeDot() override {}
    void newProgressLine(bool) override {}
    bool showListing(std::string_view) override { return true; }
  } sink;
  EXPECT_EQ(scanList(reader, searchRequest(SearchScope::EntireList, "", SearchFilter::Brand, "R"), sink, {}).count, 70000);
}

// Before each block it reads the scan lets the display send what it has
// shown, so a listing never waits in the line's buffer while the scan goes
// through blocks that show nothing.
TEST(ScanList, TellsTheDisplayBeforeEachBlock) {
  class BlockSink final : public ScanSink {
   public:
    void addDot() override {}
    void removeDot() override {}
    void newProgressLine(bool) override {}
    bool showListing(std::string_view) override {
      events += 'L';
      return true;
    }
    void nextBlock() override { events += 'B'; }
    std::string events;
  } sink;
  std::string list = fixture::listing("617-555-0001", "MA", "BOSTON", "Sysop", 'R', "X", ' ', "Boston board") + "\r\n";
  for (int i = 0; i < 400; ++i)
    list += fixture::listing("212-555-" + std::to_string(1000 + i), "NY", "NEW YORK", "Sysop", 'R', "X", ' ',
                             "Board") +
            "\r\n";
  common::MemoryByteSource src(list);
  common::BlockReader reader(src, static_cast<std::int64_t>(list.size()));
  const std::size_t blocks = (list.size() + common::kDoorBlockSize - 1) / common::kDoorBlockSize;
  ASSERT_GE(blocks, 3u);
  scanList(reader, searchRequest(SearchScope::EntireList, "", SearchFilter::Text, "BOSTON"), sink, {});
  // One before every block and one more before the read that finds the end.
  EXPECT_EQ(sink.events, "BL" + std::string(blocks, 'B'));
}

}  // namespace
}  // namespace door

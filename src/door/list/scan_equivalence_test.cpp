// The fast scan against the scan written plainly, over a generated list
// roughened with the cases a whole-block search can get wrong: matches
// across block ends, letters of either case, CP437 bytes 128 and up,
// empty lines, runs of carriage returns, a carriage return without line
// feed, an over-long line, a last line without line end, lines ending at
// or inside the modem and brand columns, and blocks of several sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/block_reader.h"
#include "door/list/list_scan.h"
#include "door/list/scan_reference.h"
#include "listgen/list_generator.h"
#include "listgen/rough_list.h"
#include "testing/scan_levels.h"

namespace door {
namespace {

// Everything the scan asks of the display, in order.
class Recorder final : public ScanSink {
 public:
  explicit Recorder(int stopAfter) : stopAfter_(stopAfter) {}
  void addDot() override { events += '.'; }
  void removeDot() override { events += '<'; }
  void newProgressLine(bool withText) override { events += withText ? 'S' : 's'; }
  bool showListing(std::string_view line) override {
    events += "L[";
    events.append(line);
    events += ']';
    return stopAfter_ == 0 || ++shown_ < stopAfter_;
  }
  std::string events;

 private:
  int stopAfter_;
  int shown_ = 0;
};

// A listing line of `length` bytes with the given bytes at columns (from 1).
std::string listingWith(std::size_t length, const std::vector<std::pair<std::size_t, char>>& at) {
  std::string line = "212-555-0100 NY     Boston";
  line.resize(length, ' ');
  for (const auto& [column, c] : at) line[column - 1] = c;
  return line;
}

// Lines at and around the modem and brand columns: the letter twice in one
// line, a line ending at or inside the columns, a carriage return or a run
// of them between a line's start and its columns.
std::string columnLines() {
  return listingWith(70, {{52, 'H'}, {53, 'H'}, {46, '$'}}) + "\r\n" + listingWith(54, {{54, 'H'}}) + "\r\n" +
         listingWith(53, {{53, 'H'}}) + "\r\n" + listingWith(51, {}) + "\r\n" + listingWith(46, {{46, ' '}}) +
         "\r\n" + listingWith(45, {}) + "\r\n" + listingWith(80, {{46, 'R'}, {52, 'h'}}) + "\r\r" +
         listingWith(60, {{52, 'H'}, {46, 'P'}}) + "\r\r\r\n" + listingWith(30, {}) + "\r" +
         listingWith(25, {{24, 'H'}}) + "\r\n" + listingWith(40, {}) + "\r\r" + listingWith(60, {{52, 'V'}}) + "\r\n" +
         listingWith(52, {{52, 'V'}, {46, 'R'}}) + "\r\n";
}

std::string roughList() {
  listgen::ListOptions options;
  options.listings = 2500;
  options.seed = 77;
  // Roughen the body: every 37th line lower-cased, every 41st given CP437
  // bytes, every 53rd emptied, and some line ends made odd.
  listgen::RoughOptions rough;
  rough.lowerCase = {37, 5};
  rough.cp437 = {41, 7};
  rough.cp437Bytes = {{62, '\x81'},   // u umlaut
                      {66, '\xC1'},   // A box piece, which or-ed with 20h is no letter
                      {68, '\xE1'}};
  rough.emptied = {53, 11};
  rough.endsStep = 97;
  rough.ends = {{13, "\r\r\r\n"},   // an empty line after it, its line feed skipped
                {29, "\rX"},        // the byte after the carriage return is skipped
                {31, "\r\n\r\n"},   // an empty line
                {37, "\r\r"}};      // a carriage return in place of the line feed
  rough.insertedAfter = {{1500, std::string(9000, 'N') + "Y NY 212 BOSTON\r\n"},  // longer than a block
                         {20, columnLines()}, {600, columnLines()}, {601, columnLines()}, {1900, columnLines()}};
  // A last listing without line end is no line.
  return listgen::roughenList(listgen::makeList(options), rough) +
         "212-555-9999 NY     New York Jane Doe        R2400  H   1*BOSTON TEA PARTY";
}

TEST(ScanEquivalence, EverySearchShowsWhatThePlainScanShows) {
  const std::string list = roughList();
  ASSERT_GT(list.size(), 20u * common::kDoorBlockSize);
  using S = SearchScope;
  using F = SearchFilter;
  const std::vector<SearchRequest> requests = {
      searchRequest(S::AreaCode, "212"), searchRequest(S::AreaCode, "201"), searchRequest(S::AreaCode, "919"),
      searchRequest(S::AreaCode, "555"), searchRequest(S::State, "NY"), searchRequest(S::State, "CA"), searchRequest(S::State, "TX"),
      searchRequest(S::State, "ZZ"), searchRequest(S::EntireList, "", F::Text, "BOSTON"),
      searchRequest(S::EntireList, "", F::Text, "BBS"), searchRequest(S::EntireList, "", F::Text, "A"),
      searchRequest(S::EntireList, "", F::Text, "SYSOP"), searchRequest(S::EntireList, "", F::Text, "\x81"),
      searchRequest(S::EntireList, "", F::Text, "\xE1"), searchRequest(S::EntireList, "", F::Text, "NNY"),
      searchRequest(S::EntireList, "", F::Text, "-555-"), searchRequest(S::EntireList, "", F::Text, "QWK MAIL, "),
      searchRequest(S::EntireList, "", F::Text, "lower"), searchRequest(S::EntireList, "", F::NewChanged),
      searchRequest(S::EntireList, "", F::Modem, "H"), searchRequest(S::EntireList, "", F::Modem, "V"),
      searchRequest(S::EntireList, "", F::Brand, "R"), searchRequest(S::EntireList, "", F::Brand, "P"),
      searchRequest(S::EntireList, "", F::Modem, "h"), searchRequest(S::EntireList, "", F::Brand, "$"),
      searchRequest(S::State, "NY", F::Text, "BBS"), searchRequest(S::State, "NY", F::NewChanged),
      searchRequest(S::State, "NJ", F::Modem, "H"), searchRequest(S::AreaCode, "212", F::Brand, "R"),
      searchRequest(S::AreaCode, "201", F::Text, "DATA"), searchRequest(S::AreaCode, "212", F::NewChanged),
  };
  // The door's blocks, and small ones whose ends fall on every part of a line.
  for (const std::size_t blockSize : {common::kDoorBlockSize, std::size_t{1000}, std::size_t{333}}) {
    for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
      const novra_testing::ScanLevelLimit limit(level);
      for (const SearchRequest& r : requests) {
        for (const bool searching : {true, false}) {
          for (const int stopAfter : {0, 3}) {
            SCOPED_TRACE(std::to_string(blockSize) + " " + novra_testing::scanLevelName(level) + " " + r.key + "/" +
                         std::to_string(static_cast<int>(r.filter)) + "/" + r.filterValue +
                         (searching ? " with" : " without") + " searching message, stop after " +
                         std::to_string(stopAfter));
            ScanOptions options;
            options.searchingMessage = searching;
            common::MemoryByteSource src(list);
            common::BlockReader fastReader(src, static_cast<std::int64_t>(list.size()), blockSize);
            common::BlockReader plainReader(src, static_cast<std::int64_t>(list.size()), blockSize);
            Recorder fast(stopAfter), plain(stopAfter);
            const ScanOutcome got = scanList(fastReader, r, fast, options);
            const ScanOutcome want = scanListPlainly(plainReader, r, plain, options);
            EXPECT_EQ(got.count, want.count);
            EXPECT_EQ(got.aborted, want.aborted);
            EXPECT_EQ(fast.events, plain.events);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace door

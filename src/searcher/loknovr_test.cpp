// The whole searcher run in-process: memory screen, scripted keys, virtual
// clock, a small list written to a temporary directory.
#include "searcher/loknovr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/block_reader.h"
#include "common/listing_rules.h"
#include "listgen/list_generator.h"
#include "searcher/search_request.h"
#include "searcher/searcher_screen.h"
#include "testing/temp_dir.h"

namespace {

using common::personal::Record;

// A listing in the list's fixed columns.
std::string listing(const std::string& phone, const std::string& state, const std::string& city,
                    const std::string& name) {
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(phone, 13) + pad(state + "     " + city, 16) + pad("Some Sysop", 16) + pad("P    HST", 12) +
         " " + name;
}

std::string listFile(const std::vector<std::string>& body) {
  std::string text = "NOVRA list for testing\r\nPreamble line\r\n";
  text += "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (const auto& l : body) text += l + "\r\n";
  text += "------------------------------------------------\r\nE N D\r\n";
  return text;
}

std::string areaListing(int area, int n) {
  char phone[16];
  std::snprintf(phone, sizeof phone, "%03d-555-%04d", area, n);
  return listing(phone, "NY", "City" + std::to_string(n), "Board number " + std::to_string(n));
}

// Remembers what the screen showed when each key was taken.
class WatchedKeyboard final : public platform::Keyboard {
 public:
  WatchedKeyboard(const platform::TextScreen& screen) : screen_(screen) {}
  void type(std::string_view text) {
    for (unsigned char c : text) keys_.push_back(c);
  }
  void push(int k) { keys_.push_back(k); }
  int poll() override {
    if (next_ >= keys_.size()) return 0;
    seen.push_back(screen_.save());
    return keys_[next_++];
  }
  void reset() {
    keys_.clear();
    next_ = 0;
    seen.clear();
  }
  std::vector<platform::TextScreen::Snapshot> seen;

 private:
  const platform::TextScreen& screen_;
  std::vector<int> keys_;
  std::size_t next_ = 0;
};

// Keeps the rows of every frame the program showed.
class FrameRecorder final : public platform::ScreenRenderer {
 public:
  void present(const platform::TextScreen& s) override { frames.push_back(s.save()); }
  void bell() override {}
  std::vector<platform::TextScreen::Snapshot> frames;
};

std::string rowOf(const platform::TextScreen::Snapshot& s, int row) {
  platform::TextScreen t(s.rows, s.cols);
  t.restore(s);
  return t.rowTrimmed(row);
}

int attrAt(const platform::TextScreen::Snapshot& s, int row, int col) {
  return s.cells[static_cast<std::size_t>((row - 1) * s.cols + col - 1)].attr;
}

class LoknovrRun : public ::testing::Test {
 protected:
  // Runs to the end; when the scripted keys run out, the run is asked to
  // stop and `atStop` holds the screen it was waiting on.
  void run(const std::string& tail, const Record& record = {}) {
    screen.setRenderer(&frames);
    searcher::SearcherTerminal term{screen, keys, clock, caps, [this] {
                                      atStop = screen.save();
                                      return true;
                                    }};
    searcher::runLoknovr(term, tail, record, texts);
  }
  std::string writeList(const std::vector<std::string>& body) { return dir.write("NOVRA1.LST", listFile(body)); }
  std::string atStopRow(int row) const { return rowOf(atStop, row); }
  // Listings shown on a snapshot: rows 3, 5, ... up to the page end.
  static std::vector<std::string> shown(const platform::TextScreen::Snapshot& s, int pageEnd) {
    std::vector<std::string> out;
    for (int r = 3; r <= pageEnd; r += 2)
      if (auto t = rowOf(s, r); !t.empty() && t.rfind("Enter an", 0) != 0 && t.rfind("Searching", 0) != 0)
        out.push_back(t);
    return out;
  }

  novra_testing::TempDir dir;
  platform::TextScreen screen{25, 80};
  WatchedKeyboard keys{screen};
  platform::VirtualClock clock{{1992, 11, 14}, 0};
  platform::DisplayCaps caps{true, false};
  searcher::FixedTexts texts = searcher::storedTexts();
  FrameRecorder frames;
  platform::TextScreen::Snapshot atStop;
};

TEST_F(LoknovrRun, OpeningScreenWithDefaultBannerThenEnterFinishes) {
  writeList({areaListing(212, 1)});
  keys.type("\r");
  run(dir.file("NOVRA1.LST"));
  ASSERT_EQ(keys.seen.size(), 1u);
  const auto& opening = keys.seen[0];
  EXPECT_EQ(rowOf(opening, 2), searcher::kComplimentsText);
  EXPECT_EQ(rowOf(opening, 4), std::string(39 - 12, ' ') + texts.defaultBanner);
  EXPECT_EQ(rowOf(opening, 25), texts.title.substr(0, texts.title.find_last_not_of(' ') + 1));
  EXPECT_EQ(rowOf(opening, 7), std::string(searcher::kPromptText).substr(0, 62));
  EXPECT_EQ(opening.cursorRow, 7);
  EXPECT_EQ(opening.cursorCol, 64);
  EXPECT_EQ(attrAt(opening, 2, 40), 0x1F);
  EXPECT_EQ(attrAt(opening, 4, 40), 0x1E);
  EXPECT_EQ(attrAt(opening, 10, 10), 0x1E);  // the whole screen is blue
  EXPECT_EQ(attrAt(opening, 25, 1), 0x70);
  EXPECT_EQ(attrAt(opening, 7, 64), 0x1E);   // the edit field
  EXPECT_EQ(attrAt(opening, 7, 79), 0x1E);

  EXPECT_EQ(screen.rowTrimmed(1), "LOKNOVR Finished...");
  EXPECT_EQ(screen.cell(1, 1).attr, 0x0F);
  EXPECT_EQ(screen.rows(), 25);
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(screen.rowText(r), std::string(80, ' ')) << r;
  EXPECT_EQ(screen.cell(25, 80).attr, 7);
}

TEST_F(LoknovrRun, BannerOfAPersonalisedCopyAndOfTooShortANameOrNoName) {
  struct Case {
    std::string name;
    std::string banner;
  } cases[] = {
      {"Twenty Chars BBS Inc", std::string(39 - 17, ' ') + "Twenty Chars BBS Inc  212-555-1212"},
      {"AB", std::string(39 - 12, ' ') + texts.defaultBanner},
      {"", std::string(39 - 12, ' ') + texts.defaultBanner},
  };
  writeList({});
  for (const auto& c : cases) {
    run(dir.file("NOVRA1.LST"), common::personal::makeRecord(c.name, "212-555-1212"));
    EXPECT_EQ(atStopRow(4), c.banner) << c.name;
  }
}

TEST_F(LoknovrRun, ThreeKindsOfSearch) {
  const std::vector<std::string> body = {
      listing("201-555-0001", "NJ", "Newark", "Garden board"),
      listing("212-555-0001", "NY", "Manhattan", "Big Apple modem line"),
      listing("212-555-2110", "NY", "Bronx", "Bronx Board"),
      listing("305-555-0002", "FL", "Miami", "Sunnyville MODEM Hub"),
      "Some text line inside the body mentioning modem",
      listing("999-555-0003", "ZZ", "Nowhere", "Test line, MoDeM"),
  };
  struct Case {
    const char* typed;
    std::vector<std::string> expected;
  } cases[] = {
      {"212", {body[1], body[2]}},
      {"211", {body[2]}},  // searched as text: found in the phone number
      {"ny", {body[1], body[2]}},
      {"modem", {body[1], body[3], body[5]}},
      {"nothing here", {}},
  };
  writeList(body);
  for (const auto& c : cases) {
    keys.reset();
    keys.type(std::string(c.typed) + "\r");
    run(dir.file("NOVRA1.LST"));
    EXPECT_EQ(shown(atStop, 21), c.expected) << c.typed;
    EXPECT_EQ(atStopRow(1), searcher::kHeaderText);
    EXPECT_EQ(atStopRow(2), searcher::ruleLine());
    // The next prompt sits right under the results.
    const int promptRow = 3 + 2 * static_cast<int>(c.expected.size());
    EXPECT_EQ(atStopRow(promptRow).substr(0, 8), "Enter an") << c.typed;
    for (int r = 4; r < promptRow; r += 2) EXPECT_EQ(atStopRow(r), searcher::ruleLine());
  }
}

TEST_F(LoknovrRun, PagesOfTenOnTwentyFiveRowsAndNStopsTheSearch) {
  std::vector<std::string> body;
  for (int i = 0; i < 12; ++i) body.push_back(areaListing(212, i));
  writeList(body);
  keys.type("212\r \r");  // any key turns the page, Enter alone then quits
  run(dir.file("NOVRA1.LST"));
  ASSERT_EQ(keys.seen.size(), 6u);
  const auto& more = keys.seen[4];
  EXPECT_EQ(shown(more, 21), std::vector<std::string>(body.begin(), body.begin() + 10));
  EXPECT_EQ(rowOf(more, 22), searcher::ruleLine());
  EXPECT_EQ(rowOf(more, 23), "More Y/n ?");
  EXPECT_EQ(more.cursorRow, 23);
  EXPECT_EQ(more.cursorCol, 12);
  const auto& next = keys.seen[5];
  EXPECT_EQ(rowOf(next, 1), searcher::kHeaderText);
  EXPECT_EQ(shown(next, 21), std::vector<std::string>(body.begin() + 10, body.end()));
  EXPECT_EQ(rowOf(next, 7).substr(0, 8), "Enter an");

  keys.reset();
  keys.type("212\rN");
  run(dir.file("NOVRA1.LST"));
  EXPECT_EQ(shown(atStop, 21).size(), 10u);
  EXPECT_EQ(atStopRow(23).substr(0, 8), "Enter an");  // the prompt replaces the More question
}

TEST_F(LoknovrRun, FortyThreeRowsWhenPossibleUnlessNo43) {
  std::vector<std::string> body;
  for (int i = 0; i < 20; ++i) body.push_back(areaListing(212, i));
  writeList(body);
  caps.rows43Possible = true;
  keys.type("212\r");
  run(dir.file("NOVRA1.LST"));
  ASSERT_EQ(keys.seen.size(), 4u);
  EXPECT_EQ(keys.seen[0].rows, 43);
  EXPECT_EQ(rowOf(keys.seen[0], 43).substr(0, 10), texts.title.substr(0, 10));
  const auto& more = atStop;
  EXPECT_EQ(shown(more, 39).size(), 19u);
  EXPECT_EQ(rowOf(more, 40), searcher::ruleLine());
  EXPECT_EQ(rowOf(more, 41), "More Y/n ?");
  EXPECT_EQ(screen.rows(), 25);  // back to 25 rows for the closing text
  EXPECT_EQ(screen.rowTrimmed(1), "LOKNOVR Finished...");

  keys.reset();
  keys.type("\r");
  run(dir.file("NOVRA1.LST") + " /no43");
  EXPECT_EQ(keys.seen.at(0).rows, 25);
}

// The height of the user's terminal, NO43 keeping at most the classic 25.
TEST(SearcherRows, FitTheTerminalWithinTwelveAndTwoHundredTwo) {
  const struct {
    int terminal;
    bool possible43, no43;
    int rows;
  } cases[] = {{0, false, false, 25},  {0, true, false, 43},  {0, true, true, 25},    {25, false, false, 25},
               {50, true, false, 50},  {50, true, true, 25},  {20, false, false, 20}, {20, false, true, 20},
               {5, false, false, 12},  {500, true, false, 202}, {43, true, false, 43}};
  for (const auto& c : cases) {
    platform::DisplayCaps caps;
    caps.rows = c.terminal;
    caps.rows43Possible = c.possible43;
    EXPECT_EQ(searcher::searcherRows(caps, c.no43), c.rows) << c.terminal << (c.no43 ? " NO43" : "");
  }
  EXPECT_EQ(searcher::layoutFor(50).pageEnd, 46);
  EXPECT_EQ(searcher::layoutFor(50).moreRow, 48);
}

TEST_F(LoknovrRun, APageFillsATwentyRowTerminal) {
  std::vector<std::string> body;
  for (int i = 0; i < 20; ++i) body.push_back(areaListing(212, i));
  writeList(body);
  caps.rows = 20;
  keys.type("212\r");
  run(dir.file("NOVRA1.LST"));
  EXPECT_EQ(keys.seen.at(0).rows, 20);
  EXPECT_EQ(rowOf(keys.seen[0], 20).substr(0, 10), texts.title.substr(0, 10));
  EXPECT_EQ(shown(atStop, 16).size(), 7u);
  EXPECT_EQ(rowOf(atStop, 18), "More Y/n ?");
}

TEST_F(LoknovrRun, MonochromeUsesGreyOnBlack) {
  writeList({areaListing(212, 1)});
  caps.colour = false;
  keys.type("212\r");
  run(dir.file("NOVRA1.LST"));
  EXPECT_EQ(attrAt(keys.seen[0], 2, 40), 7);
  EXPECT_EQ(attrAt(keys.seen[0], 25, 1), 0x70);
  EXPECT_EQ(attrAt(atStop, 3, 1), 7);
  EXPECT_EQ(attrAt(atStop, 1, 1), 7);
}

TEST_F(LoknovrRun, DotsCycleOverEightBlocks) {
  // Ten blocks of filler lines without a match.
  std::string filler(79, 'x');
  std::vector<std::string> body;
  for (int i = 0; i < 10 * 16384 / 81; ++i) body.push_back(filler);
  writeList(body);
  keys.type("zzz\r");
  run(dir.file("NOVRA1.LST"));
  std::vector<std::string> row3;
  for (const auto& f : frames.frames)
    if (auto t = rowOf(f, 3); t.rfind("Searching", 0) == 0 && (row3.empty() || row3.back() != t))
      row3.push_back(t);
  ASSERT_GE(row3.size(), 9u);
  std::vector<std::string> expected;
  for (std::size_t block = 0; block < row3.size(); ++block) {
    const std::size_t k = block % 8;
    expected.push_back("Searching" + std::string(k < 4 ? k + 1 : 7 - k, '.'));
  }
  EXPECT_EQ(row3, expected);
}

TEST_F(LoknovrRun, UsageErrorsAndTamperingEndOnARedLine) {
  struct Case {
    std::string tail;
    bool tamper;
    std::string text;
  } cases[] = {
      {"", false, "Usage: LOKNOVR FILENAME.EXT [/NO43]"},
      {"   /NO43", false, "Error: /NO43"},
      {dir.path() + "/missing.lst", false, "Error: " + searcher::upperCased(dir.path()) + "/MISSING.LST"},
      {dir.file("NOVRA1.LST"), true, std::string(searcher::kTamperedText)},
  };
  writeList({});
  for (const auto& c : cases) {
    texts = searcher::storedTexts();
    if (c.tamper) texts.title[5] = 'X';
    run(c.tail);
    EXPECT_EQ(screen.rowTrimmed(1), c.text) << c.tail;
    EXPECT_EQ(screen.cell(1, 1).attr, 0x0C);
    EXPECT_EQ(screen.rowTrimmed(25), "");
  }
}

TEST_F(LoknovrRun, CtrlCAtThePromptFinishes) {
  writeList({areaListing(212, 1)});
  keys.type("21");
  keys.push(3);
  keys.type("2\r");
  run(dir.file("NOVRA1.LST"));
  EXPECT_EQ(keys.seen.size(), 3u);
  EXPECT_EQ(screen.rowTrimmed(1), "LOKNOVR Finished...");
}

}  // namespace

namespace {

// Every listing a straight reading of the whole file finds, on the pages
// the searcher showed, across block boundaries and page turns.
TEST_F(LoknovrRun, GeneratedListShowsWhatAStraightReadingFinds) {
  const std::string list = listgen::makeList({3000, 7, 0});
  ASSERT_GT(list.size(), 8 * common::kSearcherBlockSize);
  dir.write("NOVRA1.LST", list);
  std::vector<std::string> lines;
  for (std::size_t at = 0, cr; (cr = list.find('\r', at)) != std::string::npos; at = cr + 2)
    lines.push_back(list.substr(at, cr - at));
  const auto listingAt = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return common::isDoorListing(l) && l.size() > 15;
  });
  ASSERT_NE(listingAt, lines.end());
  const std::string& first = *listingAt;
  const std::string answers[] = {first.substr(0, 3), first.substr(13, 2), "modem"};
  for (const auto& answer : answers) {
    const auto request = searcher::classifyAnswer(answer);
    std::vector<std::string> expected;
    for (const auto& l : lines)
      if (searcher::lineMatches(request, l)) expected.push_back(l.substr(0, 80));
    for (auto& e : expected) e.erase(e.find_last_not_of(' ') + 1);
    ASSERT_FALSE(expected.empty()) << answer;

    keys.reset();
    keys.type(answer + "\r");
    keys.type(std::string(expected.size() / 10 + 1, ' '));
    run(dir.file("NOVRA1.LST"));
    std::vector<std::string> got;
    for (std::size_t i = answer.size() + 1; i < keys.seen.size(); ++i)
      if (rowOf(keys.seen[i], 23) == "More Y/n ?")
        for (const auto& l : shown(keys.seen[i], 21)) got.push_back(l);
    for (const auto& l : shown(atStop, 21)) got.push_back(l);
    EXPECT_EQ(got, expected) << answer;
  }
}

}  // namespace

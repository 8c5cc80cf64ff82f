// The search results file: its names per node, its header, writing it while
// a search runs, packing it, and taking it away.
#include "door/list/search_results.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/commands.h"
#include "testing/temp_dir.h"

namespace door {
namespace {

namespace fs = std::filesystem;

TEST(SearchResultsNames, EightCharactersWithTheNodeAtTheEnd) {
  const std::pair<int, const char*> cases[] = {{-3, "RESULTS"},  {0, "RESULTS"},    {1, "RESULTS1"},
                                               {12, "RESULT12"}, {123, "RESUL123"}, {32767, "RES32767"}};
  for (const auto& [node, name] : cases) EXPECT_EQ(resultsBaseName(node), name) << node;
}

TEST(SearchResultsHeader, NamesCommandScopeAndFilter) {
  using S = SearchScope;
  using F = SearchFilter;
  struct Case {
    SearchRequest request;
    const char* text;
  };
  const Case cases[] = {
      {searchRequest(S::AreaCode, "212", F::None, ""), "(A) area code 212"},
      {searchRequest(S::State, "NY", F::None, ""), "(S) state NY"},
      {searchRequest(S::EntireList, "", F::Text, "BOSTON"), "(T) text BOSTON, entire list"},
      {searchRequest(S::State, "GA", F::NewChanged, ""), "(N) new/changed listings, state GA"},
      {searchRequest(S::AreaCode, "303", F::Modem, "V"), "(M) type V 9600+ modems, area code 303"},
      {searchRequest(S::EntireList, "", F::Brand, "R"), "(B) brand R listings, entire list"},
      // A caller's bytes never cut the header's lines.
      {searchRequest(S::EntireList, "", F::Text, "A\rB\x1b" "C"), "(T) text A?B?C, entire list"},
  };
  for (const Case& c : cases) EXPECT_EQ(searchDescription(c.request), c.text);

  std::size_t at = 0;
  const std::string h = resultsHeader({"NOVRA123.LST", "12-01-2026"}, cases[0].request, at);
  EXPECT_EQ(h,
            "NOVRADEX search results\r\nList:     NOVRA123.LST of 12-01-2026\r\nSearch:   (A) area code 212\r\n" +
                countLine(0, false) + "\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n");
  EXPECT_EQ(h.substr(at, 10), "Found:    ");
  // The count is written in later over a line of the same width.
  for (const auto& [count, stopped] : {std::pair{1, false}, std::pair{32767, true}, std::pair{0, true}})
    EXPECT_EQ(countLine(count, stopped).size(), countLine(0, false).size());
  EXPECT_EQ(countLine(1, false).substr(0, 19), "Found:    1 listing");
  EXPECT_NE(countLine(2, true).find("2 listings, as far as the caller read"), std::string::npos);
}

struct ResultsFiles : ::testing::Test {
  novra_testing::TempDir dir;
  platform::WorkArea area;
  SearchResults r;
  // The call's area, opened at the first search.
  std::string work() {
    std::string refusal;
    if (!area.isOpen()) area.open(dir.path(), {"WORK", "NODE2"}, refusal);
    return dir.path() + "/WORK/NODE2/" + std::to_string(::getpid()) + "/";
  }
  std::string read(const std::string& name) {
    std::string bytes;
    platform::readWholeFile(work() + name, bytes);
    return bytes;
  }
  void put(const std::string& name, const std::string& bytes) { platform::writeWholeFile(work() + name, bytes); }
  void search(int listings, bool complete = true, bool stopped = false) {
    work();
    beginResults(r, &area, 2, {"NOVRA1.LST", "01-02-2026"}, searchRequest(SearchScope::State, "NY", SearchFilter::None, ""));
    for (int i = 0; i < listings; ++i) recordListing(r, "212-555-" + std::to_string(1000 + i) + " NY listing");
    finishResults(r, complete, stopped);
  }
};

TEST_F(ResultsFiles, ASearchWritesItsListingsInOnePassAndTheNextReplacesThem) {
  search(20000);  // past the write buffer many times
  ASSERT_TRUE(r.ready);
  EXPECT_EQ(r.count, 20000);
  EXPECT_EQ(resultsSendPath(r), area.path() + "RESULTS2.LST");
  EXPECT_EQ(read("RESULTS2.LST"), [&] {
    std::string viaSendPath;
    platform::readWholeFile(resultsSendPath(r), viaSendPath);
    return viaSendPath;
  }());
  const std::string text = read("RESULTS2.LST");
  EXPECT_NE(text.find(countLine(20000, false)), std::string::npos);
  EXPECT_NE(text.find("\r\n212-555-1000 NY listing\r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\n212-555-20999 NY listing\r\n"));

  search(3, true, true);
  EXPECT_TRUE(r.ready);
  EXPECT_NE(read("RESULTS2.LST").find(countLine(3, true)), std::string::npos);
  EXPECT_EQ(read("RESULTS2.LST").find("212-555-1003"), std::string::npos);

  // None found, or the list failed part-way: no file to offer.
  for (const auto& [listings, complete] : {std::pair{0, true}, std::pair{5, false}}) {
    search(3);
    search(listings, complete);
    EXPECT_FALSE(r.ready);
    EXPECT_FALSE(fs::exists(work() + "RESULTS2.LST"));
    platform::FakeCommandRunner zip;
    EXPECT_FALSE(prepareResults(r, zip));
  }
}

TEST_F(ResultsFiles, PackedOncePerSearchWhenZipLeavesAnArchiveElseSentAsText) {
  search(2);
  platform::FakeCommandRunner zip;
  zip.action = [&](const platform::FakeCommandRunner::Call&) { put("RESULTS2.ZIP", "PK"); };
  ASSERT_TRUE(prepareResults(r, zip));
  EXPECT_EQ(r.sendName, "RESULTS2.ZIP");
  ASSERT_TRUE(prepareResults(r, zip));
  EXPECT_EQ(zip.calls.size(), 1u);
  EXPECT_TRUE(zip.calls[0].options.noTerminal);

  for (int status : {platform::kNotRun, 12}) {
    search(2);
    EXPECT_FALSE(fs::exists(work() + "RESULTS2.ZIP"));  // the last search's archive went with it
    platform::FakeCommandRunner missing;
    missing.status = status;
    missing.action = [&](const platform::FakeCommandRunner::Call&) { put("RESULTS2.ZIP", "torn"); };
    ASSERT_TRUE(prepareResults(r, missing));
    EXPECT_EQ(r.sendName, "RESULTS2.LST") << status;
    EXPECT_FALSE(fs::exists(work() + "RESULTS2.ZIP"));
  }

  // Taken away by someone else meanwhile: nothing to offer.
  fs::remove(work() + "RESULTS2.LST");
  EXPECT_FALSE(prepareResults(r, zip));
  EXPECT_FALSE(r.ready);
}

TEST_F(ResultsFiles, RemovedWithTheCallTheAreaLeftToItsOwner) {
  search(2);
  platform::FakeCommandRunner zip;
  zip.action = [&](const platform::FakeCommandRunner::Call&) { put("RESULTS2.ZIP", "PK"); };
  ASSERT_TRUE(prepareResults(r, zip));
  EXPECT_EQ(zip.calls[0].options.workDir, area.path());
  removeResults(r);
  EXPECT_FALSE(r.ready);
  EXPECT_TRUE(fs::is_empty(work()));
}

TEST_F(ResultsFiles, WhereNoFileCanBeWrittenTheSearchRunsWithoutOne) {
  dir.write("WORK", "a file where the work area would be");
  search(4);
  EXPECT_FALSE(area.isOpen());
  EXPECT_FALSE(r.ready);
  EXPECT_EQ(r.count, 0);
  platform::FakeCommandRunner zip;
  EXPECT_FALSE(prepareResults(r, zip));
  EXPECT_TRUE(zip.calls.empty());
}

// The sink passes everything on and notes a stop.
TEST(RecordingSinkTest, RecordsWhatIsShownAndNotesTheStop) {
  struct Display final : ScanSink {
    std::string log;
    int allow = 2;
    void addDot() override { log += '.'; }
    void removeDot() override { log += '<'; }
    void newProgressLine(bool withText) override { log += withText ? 'S' : 's'; }
    bool showListing(std::string_view line) override {
      log += std::string(line) + ";";
      return --allow > 0;
    }
  } display;
  SearchResults results;
  RecordingSink sink(display, results);
  sink.addDot();
  sink.removeDot();
  sink.newProgressLine(true);
  EXPECT_TRUE(sink.showListing("a"));
  EXPECT_FALSE(sink.stopped());
  EXPECT_FALSE(sink.showListing("b"));
  EXPECT_TRUE(sink.stopped());
  EXPECT_EQ(display.log, ".<Sa;b;");
  EXPECT_EQ(results.count, 2);  // the listing shown at the stop counts
}

}  // namespace
}  // namespace door

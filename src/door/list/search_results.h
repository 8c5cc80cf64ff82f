// The listings of the caller's last search as a file to take home. The
// file is written while the search runs (one pass, a small buffer, flat
// memory however many listings match): a short header naming the list and
// the search, the column header line, then every listing shown, so LOKNOVR
// and the door read it as a list. It lives in the call's own work area
// below the door directory (platform/work_area), never where other callers
// download, and goes with the area at every end of the call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/list/list_scan.h"
#include "door/list/search_request.h"
#include "platform/commands.h"
#include "platform/files.h"
#include "platform/work_area.h"

namespace door {

struct SearchResults {
  const platform::WorkArea* area = nullptr;  // the call's; none before the first search
  std::string baseName;   // "RESULTS1": 8 characters at most, the node's number at its end

  // While a search writes.
  platform::File file;
  std::string buffer;
  std::int64_t countLineAt = -1;
  bool writeFailed = false;

  int count = 0;          // listings written (or meant to be)

  // The last completed search.
  bool ready = false;     // it found listings and the file holds them
  bool packTried = false; // packing was tried for this search
  std::string sendName;   // RESULTS1.ZIP, or RESULTS1.LST when it could not be packed
};

// What the header names.
struct ResultsSource {
  std::string listName;  // NOVRA123.LST
  std::string listDate;  // MM-DD-YYYY
};

// "RESULTS" with the node's number in its last places ("RESULTS", RESULTS1,
// RESULT12, RES32767); node 0 and below is the single node.
std::string resultsBaseName(int node);

// The header lines up to and including the column header line, with the
// count line at `countLineAt` left to countLine().
std::string resultsHeader(const ResultsSource& source, const SearchRequest& request, std::size_t& countLineAt);
// The fixed-width count line: "Found:    12 listings", and when the caller
// stopped the search, that only the listings shown are in the file.
std::string countLine(int count, bool stopped);
// "(A) area code 212", "(T) text BOSTON, entire list", ...
std::string searchDescription(const SearchRequest& request);

// A new search: the previous file goes, the new one starts with its header
// in `area`. Where the file cannot be written (no area: none could be had,
// or the caller cannot download) the search still runs, without a file.
void beginResults(SearchResults& results, const platform::WorkArea* area, int node, const ResultsSource& source,
                  const SearchRequest& request);
void recordListing(SearchResults& results, std::string_view line);
// The search is over: with `complete` and listings recorded the file is
// ready (its count written in); otherwise it is removed.
void finishResults(SearchResults& results, bool complete, bool stopped);

// Packs the file with zip, once per search, when zip is there; the text is
// sent otherwise. False when no file is there to send.
bool prepareResults(SearchResults& results, platform::CommandRunner& commands);
std::string resultsSendPath(const SearchResults& results);

// Removes the files (the area itself goes with the call).
void removeResults(SearchResults& results);

// Passes the scan's output to the display and writes every listing shown
// into the results.
class RecordingSink final : public ScanSink {
 public:
  RecordingSink(ScanSink& display, SearchResults& results) : display_(display), results_(results) {}
  void addDot() override { display_.addDot(); }
  void removeDot() override { display_.removeDot(); }
  void newProgressLine(bool withText) override { display_.newProgressLine(withText); }
  bool showListing(std::string_view line) override;
  void nextBlock() override { display_.nextBlock(); }
  void endOfList() override { display_.endOfList(); }
  bool stopped() const { return stopped_; }

 private:
  ScanSink& display_;
  SearchResults& results_;
  bool stopped_ = false;
};

}  // namespace door

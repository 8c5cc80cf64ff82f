// The scan of a search: reads the list block by block from the start, skips
// blocks that cannot match, applies the scope, filter and listing tests to
// each line, runs the progress indicator and the area search's stop rule.
// Output goes to a sink, so the scan itself never touches a screen.
#pragma once

#include <string_view>

#include "common/block_reader.h"
#include "door/list/search_request.h"

namespace door {

class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // The progress dots: one more, or one taken away again.
  virtual void addDot() = 0;
  virtual void removeDot() = 0;
  // A new progress line; "Searching." is written when `withText`.
  virtual void newProgressLine(bool withText) = 0;
  // Shows one listing (erasing the progress line first when it is on
  // screen); false when the caller stopped the display.
  virtual bool showListing(std::string_view line) = 0;
  // The scan goes on to read and search another block: the time to send
  // what has been shown, before a stretch that may show nothing.
  virtual void nextBlock() {}
  // The scan has read the whole list: what it showed goes out before what
  // follows.
  virtual void endOfList() {}
};

struct ScanOptions {
  bool searchingMessage = true;  // "Searching." on new progress lines
  bool dotsActive = true;        // set by the start message
};

struct ScanOutcome {
  int count = 0;         // listings shown
  bool aborted = false;  // the caller stopped the display
};

ScanOutcome scanList(common::BlockReader& reader, const SearchRequest& request, ScanSink& sink,
                     const ScanOptions& options);

// Whether the line, upper-cased, contains the (upper-case) text.
bool containsText(std::string_view line, std::string_view upperText);

}  // namespace door

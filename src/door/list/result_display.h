// The result display of a search: the header with its column captions and
// separator (drawn in full, or redrawn below a header kept on an ANSI
// screen), the start message and progress line, and each listing in its
// colour segments with the optional separator line under it.
#pragma once

#include <string_view>

#include "door/list/list_scan.h"
#include "door/list/list_state.h"
#include "platform/clock.h"

namespace door {

struct Door;

// At the start of a search (`startOfSearch`) and after each page the caller
// continued.
void drawResultHeader(Door& door, ListState& state, bool startOfSearch);
void showListing(Door& door, ListState& state, std::string_view line);

// The display side of the scan: dots, progress lines, listings and the
// header redrawn after a continued page.
class DisplaySink final : public ScanSink {
 public:
  DisplaySink(Door& door, ListState& state) : door_(door), state_(state) {}
  void addDot() override;
  void removeDot() override;
  void newProgressLine(bool withText) override;
  bool showListing(std::string_view line) override;
  void nextBlock() override;
  void endOfList() override;

 private:
  Door& door_;
  ListState& state_;
  platform::LookStamp sent_;  // the last send at a block
};

}  // namespace door

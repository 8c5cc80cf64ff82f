#include "door/list/list_scan.h"

#include <cstring>
#include <string>

#include "common/byte_scan.h"
#include "common/folded_finder.h"
#include "common/listing_rules.h"

namespace door {

namespace {

// An exact needle (area and state keys are compared as they stand).
class ExactFinder {
 public:
  explicit ExactFinder(std::string_view needle) : needle_(needle) {}
  std::size_t find(std::string_view hay, std::size_t from) const {
    return common::findBytes(hay, from, needle_, false);
  }
  bool in(std::string_view hay) const { return find(hay, 0) != std::string_view::npos; }

 private:
  std::string needle_;
};

constexpr int kAreaStopLines = 6;
constexpr int kTextProgressLines = 6;

bool passesOtherFilter(const SearchRequest& r, std::string_view line) {
  switch (r.filter) {
    case SearchFilter::None: return true;
    case SearchFilter::Text: return false;
    case SearchFilter::NewChanged: return common::isNewOrChanged(line);
    case SearchFilter::Modem: return !r.filterValue.empty() && common::modemMatches(line, r.filterValue[0]);
    case SearchFilter::Brand: return !r.filterValue.empty() && common::brandMatches(line, r.filterValue[0]);
  }
  return false;
}

// The next line of the block from `pos` (a line start) when lines are cut
// one by one; false when the block has no line left.
bool nextLine(std::string_view block, const common::CrFinder& crs, std::size_t& pos, std::string_view& line) {
  const std::size_t end = crs.next(pos);
  if (end == std::string_view::npos) return false;
  line = block.substr(pos, end - pos);
  pos = end + 2;
  return true;
}

// The lines of the block that hold a byte marked in `crs` and pass `test`
// and the listing test; false when the caller stopped the display. A
// function of its own, so that its loop has the registers to itself, and
// both tests made at once: one branch a line, on what nearly always holds.
template <typename Test>
[[gnu::noinline]] bool showMarkedLines(std::string_view block, const common::CrFinder& crs, int& count,
                                       ScanSink& sink, Test test) {
  int shown = 0;
  const bool more = crs.eachMarkedLine([&](std::size_t start, std::size_t end) {
    const std::string_view line(block.data() + start, end - start);
    if (!(test(line) & common::isDoorListing(line))) return true;
    ++shown;
    return sink.showListing(line);
  });
  count += shown;
  return more;
}

}  // namespace

bool containsText(std::string_view line, std::string_view upperText) {
  return common::FoldedFinder(upperText).in(line);
}

// Only the lines that hold the bytes a match needs are cut from a block
// (found with whole-block searches: the key, the text, or a byte in a
// column: the mark, the modem letters, the brand); the lines passed over
// are those on which every test fails at once and which, at that point of
// the scan, change nothing. Where the lines in between do
// count (after the area's group has begun, and for the progress line after
// a shown listing), the scan cuts every line until that is over.
ScanOutcome scanList(common::BlockReader& reader, const SearchRequest& r, ScanSink& sink,
                     const ScanOptions& options) {
  ScanOutcome out;
  int count = 0;
  bool dotsActive = options.dotsActive;
  int dotStep = 0;  // 0..7 within the cycle of eight blocks
  bool areaSeen = false;
  int linesSinceShown = 0;
  bool shownSinceIndicator = false;
  bool stop = false;

  const bool textFilter = r.filter == SearchFilter::Text;
  const bool entireText = r.scope == SearchScope::EntireList && textFilter;
  const bool keyed = r.scope != SearchScope::EntireList;
  const ExactFinder keyFinder(r.key);
  const common::FoldedFinder textFinder(textFilter ? std::string_view(r.filterValue) : std::string_view());
  auto passes = [&](std::string_view line) {
    return textFilter ? textFinder.in(line) : passesOtherFilter(r, line);
  };
  const bool entireMarks = r.scope == SearchScope::EntireList && r.filter == SearchFilter::NewChanged;
  // Whether the lines that cannot match may be passed over just now.
  const bool canSkip = keyed || entireText;
  auto skipping = [&] {
    if (!canSkip) return false;
    if (r.scope == SearchScope::AreaCode) return !areaSeen;
    if (r.scope == SearchScope::State) return !shownSinceIndicator;
    return !(options.searchingMessage && shownSinceIndicator);
  };
  auto nextHit = [&](std::string_view block, std::size_t from) {
    if (keyed) return keyFinder.find(block, from);
    return textFinder.find(block, from);
  };

  auto startProgressLine = [&] {
    sink.newProgressLine(options.searchingMessage);
    if (options.searchingMessage) dotsActive = true;
    dotStep = 0;
    shownSinceIndicator = false;
  };

  // The entire-list modem and brand searches: their letters are in most
  // blocks, so the lines are picked by the bytes in their columns.
  const bool columnsOnly = !canSkip && !entireMarks && r.filter != SearchFilter::None;
  const char letter = r.filterValue.empty() ? '\0' : r.filterValue[0];
  common::CrFinder crs;
  reader.rewind();
  while (!stop) {
    sink.nextBlock();
    if (!reader.next()) {
      sink.endOfList();
      break;
    }
    if (dotsActive) {
      if (dotStep < 4) sink.addDot(); else sink.removeDot();
      dotStep = (dotStep + 1) % 8;
    }
    const std::string_view block = reader.text();
    if (keyed) {
      if (!keyFinder.in(block)) continue;
    } else if (entireText) {
      if (!textFinder.in(block)) continue;
    }

    bool masked = false;
    std::size_t pos = 0;
    std::string_view line;
    if (entireMarks) {
      // The entire-list new/changed search: only the lines with a mark in
      // its column, found with the line ends in one pass over the block.
      crs.resetColumns(block, "*@", common::listcol::kMark - 1, common::listcol::kMark - 1);
      if (!showMarkedLines(block, crs, count, sink, [](std::string_view l) { return common::isNewOrChanged(l); })) {
        out.count = count;
        out.aborted = true;
        return out;
      }
      if (count > 0) dotsActive = false;
      continue;
    }
    if (columnsOnly) {
      // Only the lines with a wanted byte in the column, found with the line
      // ends in one pass over the block.
      const bool modem = r.filter == SearchFilter::Modem;
      const std::size_t column = modem ? common::listcol::kModem - 1 : common::listcol::kBrand - 1;
      const std::size_t width = modem ? common::listcol::kModemLen : 1;
      crs.resetColumns(block, modem ? std::string_view(&letter, 1) : common::brandBytes(letter), column,
                       column + width - 1);
      const bool more =
          modem ? showMarkedLines(block, crs, count, sink,
                                  [letter](std::string_view l) { return common::modemMatches(l, letter); })
                : showMarkedLines(block, crs, count, sink,
                                  [letter](std::string_view l) { return common::brandMatches(l, letter); });
      if (!more) {
        out.count = count;
        out.aborted = true;
        return out;
      }
      if (count > 0) dotsActive = false;
      continue;
    }
    while (!stop) {
      if (skipping()) {
        const std::size_t hit = nextHit(block, pos);
        bool skipped = false;
        if (hit == std::string_view::npos || !common::lineHolding(block, pos, hit, line, skipped)) break;
        if (skipped) continue;
      } else {
        if (!masked) crs.reset(block);
        masked = true;
        if (!nextLine(block, crs, pos, line)) break;
      }
      // Scope test, and what a line outside the scope does.
      if (r.scope == SearchScope::AreaCode) {
        if (!common::areaEquals(line, r.key)) {
          if (areaSeen && ++linesSinceShown >= kAreaStopLines) stop = true;
          continue;
        }
        areaSeen = true;
      } else if (r.scope == SearchScope::State) {
        if (!common::stateEquals(line, r.key)) {
          if (shownSinceIndicator) startProgressLine();
          continue;
        }
      }
      if (!passes(line)) {
        if (entireText && options.searchingMessage && shownSinceIndicator &&
            ++linesSinceShown >= kTextProgressLines)
          startProgressLine();
        continue;
      }
      if (!common::isDoorListing(line)) continue;

      ++count;
      if (!sink.showListing(line)) {
        out.count = count;
        out.aborted = true;
        return out;
      }
      dotsActive = false;
      linesSinceShown = 0;
      shownSinceIndicator = true;
    }
  }
  out.count = count;
  return out;
}

}  // namespace door

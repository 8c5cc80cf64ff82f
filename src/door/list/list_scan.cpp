#include "door/list/list_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/listing_rules.h"

namespace door {

namespace {

constexpr unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Finds an upper-case needle in text of either case (ASCII letters only, as
// the list's upper-casing has it) without copying the text: Horspool's
// search over folded bytes, so most bytes of a block are never looked at.
class FoldedFinder {
 public:
  explicit FoldedFinder(std::string_view needle) : needle_(needle) {
    const std::size_t m = needle_.size();
    skip_.fill(m == 0 ? 1 : m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
      const auto c = static_cast<unsigned char>(needle_[i]);
      skip_[c] = m - 1 - i;
      if (c >= 'A' && c <= 'Z') skip_[static_cast<unsigned char>(c + 32)] = m - 1 - i;
    }
  }
  bool in(std::string_view hay) const {
    const std::size_t m = needle_.size();
    if (m == 0) return true;
    if (hay.size() < m) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(hay.data());
    const auto* p = reinterpret_cast<const unsigned char*>(needle_.data());
    const unsigned char last = p[m - 1];
    for (std::size_t pos = 0; pos + m <= hay.size(); pos += skip_[h[pos + m - 1]]) {
      if (fold(h[pos + m - 1]) != last) continue;
      std::size_t i = m - 1;
      while (i > 0 && fold(h[pos + i - 1]) == p[i - 1]) --i;
      if (i == 0) return true;
    }
    return false;
  }

 private:
  std::string needle_;
  std::array<std::size_t, 256> skip_{};
};

// An exact needle (area and state keys are compared as they stand). The
// keys are two or three characters: a memchr-driven find beats a skip table.
class ExactFinder {
 public:
  explicit ExactFinder(std::string_view needle) : needle_(needle) {}
  bool in(std::string_view hay) const { return hay.find(needle_) != std::string_view::npos; }

 private:
  std::string needle_;
};

constexpr int kAreaStopLines = 6;
constexpr int kTextProgressLines = 6;

}  // namespace

bool containsText(std::string_view line, std::string_view upperText) { return FoldedFinder(upperText).in(line); }

namespace {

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

}  // namespace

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
  const ExactFinder keyFinder(r.key);
  const FoldedFinder textFinder(textFilter ? std::string_view(r.filterValue) : std::string_view());
  auto passes = [&](std::string_view line) {
    return textFilter ? textFinder.in(line) : passesOtherFilter(r, line);
  };

  auto startProgressLine = [&] {
    sink.newProgressLine(options.searchingMessage);
    if (options.searchingMessage) dotsActive = true;
    dotStep = 0;
    shownSinceIndicator = false;
  };

  reader.rewind();
  while (!stop && reader.next()) {
    if (dotsActive) {
      if (dotStep < 4) sink.addDot(); else sink.removeDot();
      dotStep = (dotStep + 1) % 8;
    }
    const std::string_view block = reader.text();
    if (r.scope != SearchScope::EntireList) {
      if (!keyFinder.in(block)) continue;
    } else if (entireText) {
      if (!textFinder.in(block)) continue;
    }

    common::LineCutter cutter(block);
    std::string_view line;
    while (!stop && cutter.next(line)) {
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

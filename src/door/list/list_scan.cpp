#include "door/list/list_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/listing_rules.h"

namespace door {

namespace {

const std::array<char, 256>& upperTable() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'a' && i <= 'z' ? i - 32 : i);
    return t;
  }();
  return table;
}

void upperInto(std::string_view text, std::string& out) {
  const auto& t = upperTable();
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = t[static_cast<unsigned char>(text[i])];
}

class Finder {
 public:
  explicit Finder(std::string_view needle) : needle_(needle), searcher_(needle_.begin(), needle_.end()) {}
  bool in(std::string_view hay) const {
    if (needle_.empty()) return true;
    return std::search(hay.begin(), hay.end(), searcher_) != hay.end();
  }

 private:
  std::string needle_;
  std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher_;
};

constexpr int kAreaStopLines = 6;
constexpr int kTextProgressLines = 6;

}  // namespace

bool passesFilter(const SearchRequest& r, std::string_view line, std::string_view upperLine) {
  switch (r.filter) {
    case SearchFilter::None: return true;
    case SearchFilter::Text: return upperLine.find(r.filterValue) != std::string_view::npos;
    case SearchFilter::NewChanged: return common::isNewOrChanged(line);
    case SearchFilter::Modem: return !r.filterValue.empty() && common::modemMatches(line, r.filterValue[0]);
    case SearchFilter::Brand: return !r.filterValue.empty() && common::brandMatches(line, r.filterValue[0]);
  }
  return false;
}

ScanOutcome scanList(common::BlockReader& reader, const SearchRequest& r, ScanSink& sink,
                     const ScanOptions& options) {
  ScanOutcome out;
  std::uint16_t count = 0;
  bool dotsActive = options.dotsActive;
  int dotStep = 0;  // 0..7 within the cycle of eight blocks
  bool areaSeen = false;
  int linesSinceShown = 0;
  bool shownSinceIndicator = false;
  bool stop = false;

  const bool textFilter = r.filter == SearchFilter::Text;
  const bool entireText = r.scope == SearchScope::EntireList && textFilter;
  const Finder keyFinder(r.scope == SearchScope::EntireList ? r.filterValue : r.key);
  std::string upperBlock;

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
    if (textFilter) upperInto(block, upperBlock);
    if (r.scope != SearchScope::EntireList) {
      if (!keyFinder.in(block)) continue;
    } else if (entireText) {
      if (!keyFinder.in(upperBlock)) continue;
    }

    common::LineCutter cutter(block);
    std::string_view line;
    while (!stop && cutter.next(line)) {
      const std::string_view upperLine =
          textFilter ? std::string_view(upperBlock).substr(static_cast<std::size_t>(line.data() - block.data()), line.size())
                     : std::string_view();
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
      if (!passesFilter(r, line, upperLine)) {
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

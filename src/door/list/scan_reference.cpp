#include "door/list/scan_reference.h"

#include <string>

#include "common/listing_rules.h"

namespace door {

namespace {

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

bool passes(const SearchRequest& r, std::string_view line) {
  const char letter = r.filterValue.empty() ? '\0' : r.filterValue[0];
  switch (r.filter) {
    case SearchFilter::None: return true;
    case SearchFilter::Text: return upper(line).find(r.filterValue) != std::string::npos;
    case SearchFilter::NewChanged: return common::isNewOrChanged(line);
    case SearchFilter::Modem: return letter != '\0' && common::modemMatches(line, letter);
    case SearchFilter::Brand: return letter != '\0' && common::brandMatches(line, letter);
  }
  return false;
}

}  // namespace

ScanOutcome scanListPlainly(common::BlockReader& reader, const SearchRequest& r, ScanSink& sink,
                            const ScanOptions& options) {
  ScanOutcome out;
  bool dotsActive = options.dotsActive;
  int dotStep = 0;
  bool areaSeen = false;
  int linesSinceShown = 0;
  bool shownSinceIndicator = false;
  bool stop = false;
  const bool entireText = r.scope == SearchScope::EntireList && r.filter == SearchFilter::Text;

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
      if (block.find(r.key) == std::string_view::npos) continue;
    } else if (entireText) {
      if (upper(block).find(r.filterValue) == std::string::npos) continue;
    }
    common::LineCutter cutter(block);
    std::string_view line;
    while (!stop && cutter.next(line)) {
      if (r.scope == SearchScope::AreaCode) {
        if (!common::areaEquals(line, r.key)) {
          if (areaSeen && ++linesSinceShown >= 6) stop = true;
          continue;
        }
        areaSeen = true;
      } else if (r.scope == SearchScope::State) {
        if (!common::stateEquals(line, r.key)) {
          if (shownSinceIndicator) startProgressLine();
          continue;
        }
      }
      if (!passes(r, line)) {
        if (entireText && options.searchingMessage && shownSinceIndicator && ++linesSinceShown >= 6)
          startProgressLine();
        continue;
      }
      if (!common::isDoorListing(line)) continue;
      ++out.count;
      if (!sink.showListing(line)) {
        out.aborted = true;
        return out;
      }
      dotsActive = false;
      linesSinceShown = 0;
      shownSinceIndicator = true;
    }
  }
  return out;
}

}  // namespace door

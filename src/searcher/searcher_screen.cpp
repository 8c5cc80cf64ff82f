#include "searcher/searcher_screen.h"

#include <algorithm>

namespace searcher {

Style styleFor(bool colour) {
  if (colour) return Style{0x1E, 0x1F, 0x70};
  return Style{0x07, 0x07, 0x70};
}

PageLayout layoutFor(int rows) { return PageLayout{rows, rows - 4, rows - 2}; }

int searcherRows(const platform::DisplayCaps& caps, bool no43) {
  constexpr int kClassic = 25;
  if (caps.rows <= 0) return caps.rows43Possible && !no43 ? 43 : kClassic;
  const int fit = std::clamp(caps.rows, kMinRows, kMaxRows);
  return no43 ? std::min(fit, kClassic) : fit;
}

const std::string& ruleLine() {
  static const std::string rule(80, '\xC4');
  return rule;
}

void clearWithTitle(platform::TextScreen& screen, const Style& style, std::string_view title) {
  screen.clearAll(style.text);
  screen.write(screen.rows(), 1, title, style.title);
}

void drawOpening(platform::TextScreen& screen, const Style& style, std::string_view title,
                 std::string_view banner) {
  clearWithTitle(screen, style, title);
  screen.write(2, 1, kComplimentsText, style.emphasis);
  const int lead = std::max(0, 39 - static_cast<int>(banner.size() / 2));
  screen.write(4, 1, std::string(static_cast<std::size_t>(lead), ' ').append(banner), style.text);
}

void drawPageHead(platform::TextScreen& screen, const Style& style, std::string_view title) {
  clearWithTitle(screen, style, title);
  screen.write(1, 1, kHeaderText, style.emphasis);
  screen.write(2, 1, ruleLine(), style.emphasis);
}

}  // namespace searcher

#include "searcher/list_search.h"

#include <cstdint>
#include <optional>

namespace searcher {

namespace {

constexpr int kDotCycle = 8;
// The dots move by time, not by block: a redraw per block cost the search
// half its time in terminal writes, while this still moves them several
// times a second, however fast or slow the blocks come.
constexpr std::int64_t kDotStepMillis = 125;
constexpr int kSearchingEndCol = static_cast<int>(kSearchingText.size()) + 1;

void writeSearching(SearchScreen& s, int row) {
  s.in.screen.write(row, 1, kSearchingText, s.style.emphasis);
  s.in.screen.setCursor(row, kSearchingEndCol);
}

// Steps 1 to 4 of each cycle add a dot, steps 5 to 8 take them back.
void stepDots(SearchScreen& s, int& dots) {
  auto& screen = s.in.screen;
  const int row = screen.cursorRow();
  const int col = screen.cursorCol();
  if (dots < kDotCycle / 2) {
    screen.write(row, col, ".", s.style.emphasis);
    screen.setCursor(row, col + 1);
  } else {
    screen.write(row, col - 1, " ", s.style.emphasis);
    screen.setCursor(row, col - 1);
  }
  dots = (dots + 1) % kDotCycle;
}

enum class PageAnswer { Next, Stop, Quit };

PageAnswer askMore(SearchScreen& s) {
  auto& screen = s.in.screen;
  screen.write(s.layout.moreRow, 1, kMoreText, s.style.text);
  screen.setCursor(s.layout.moreRow, static_cast<int>(kMoreText.size()) + 1);
  auto k = common::waitKey(s.in);
  if (!k || *k == 3) return PageAnswer::Quit;  // 3: Ctrl-C
  if (*k == 'N' || *k == 'n') return PageAnswer::Stop;
  drawPageHead(screen, s.style, s.title);
  return PageAnswer::Next;
}

}  // namespace

SearchEnd runSearch(SearchScreen& s, common::BlockReader& list, const SearchRequest& request, int& row) {
  auto& screen = s.in.screen;
  list.rewind();
  drawPageHead(screen, s.style, s.title);
  row = kFirstListingRow;
  writeSearching(s, row);
  int dots = 0;
  bool shownInBlock = false;
  bool first = true;
  std::int64_t stepAt = 0;  // the clock at the last step of the dots
  while (list.next()) {
    if (shownInBlock) {
      writeSearching(s, row);
      dots = 0;
    }
    // The first block always steps. Listings shown reach the terminal with
    // the next step or at the page's More prompt.
    const std::int64_t now = s.in.clock.millisOfDay();
    if (first || now - stepAt >= kDotStepMillis || now < stepAt) {
      stepDots(s, dots);
      screen.flush();
      stepAt = now;
      first = false;
    }
    shownInBlock = false;
    std::optional<SearchEnd> end;
    eachMatch(request, list.text(), [&](std::string_view line) {
      shownInBlock = true;
      // The listing covers the whole row: a short one must not leave part
      // of the "Searching" text and its dots behind it.
      screen.clear(row, 1, row, screen.cols(), s.style.text);
      screen.write(row, 1, line, s.style.text);
      screen.write(row + 1, 1, ruleLine(), s.style.emphasis);
      row += 2;
      if (row > s.layout.pageEnd) {
        switch (askMore(s)) {
          case PageAnswer::Quit:
            end = SearchEnd::Quit;
            return false;
          case PageAnswer::Stop:
            end = SearchEnd::Finished;
            return false;
          case PageAnswer::Next:
            row = kFirstListingRow;
            break;
        }
      }
      screen.setCursor(row, 1);
      return true;
    });
    if (end) return *end;
  }
  return SearchEnd::Finished;
}

}  // namespace searcher

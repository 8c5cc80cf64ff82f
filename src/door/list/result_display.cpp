#include "door/list/result_display.h"

#include <string>

#include "door/io/local_echo.h"
#include "door/io/output_channel.h"
#include "door/list/list_output.h"
#include "door/list/listing_display.h"
#include "door/session/door.h"

namespace door {

namespace {

// A whole line in one colour; the text is copied into lineText's room, so a
// listing costs no allocation.
void printText(Door& door, std::string_view text, int fg, bool bright, bool outside = false) {
  CallerSession& s = door.session;
  s.outsideText = outside;
  s.lineText.assign(text);
  s.fgColour = fg;
  s.bright = bright;
  s.lineEnd = Newline;
  printLine(door);
}

// The coloured pieces of one line, sent as one line.
template <typename Segments>
void printSegments(Door& door, const Segments& segments, bool outside = false) {
  door.session.outsideText = outside;
  beginPieces(door);
  for (const Segment& seg : segments) addPiece(door, seg.text, seg.colour, seg.bright);
  endPieces(door);
}

void fullHeader(Door& door, ListState& st) {
  CallerSession& s = door.session;
  clearScreen(door);
  if (s.localDisplay) door.sys.screen->setCursor(1, 1);
  s.resultHeaderOn = true;
  if (platform::CallerLine* line = remoteLine(door)) line->write(door.ctl.lf);
  if (s.graphics)
    printSegments(door, headerSegments());
  else
    printColoured(door, std::string(kResultHeaderText), colour::Grey, false);
  printColoured(door, st.separator, colour::Green, true);
}

void shortRedraw(Door& door) {
  CallerSession& s = door.session;
  platform::CallerLine* line = remoteLine(door);
  if (line != nullptr && line->carrierLost()) line = nullptr;
  // The caller's page may be taller than the sysop's output window, which
  // ends above the status line.
  for (int r = s.pageLength; r >= 3; --r) {
    if (s.localDisplay && r <= kWindowBottom) door.sys.screen->write(r, 1, std::string(80, ' '), 7);
    if (line != nullptr) line->write(door.ctl.esc + "[" + std::to_string(r + 1) + ";1H" + door.ctl.esc + "[K");
  }
  s.localRow = 3;
  if (s.localDisplay) door.sys.screen->setCursor(3, 1);
}

std::string startMessage(const SearchRequest& r) {
  if (r.scope == SearchScope::EntireList) return "Searching for " + r.description;
  return "Searching for boards in " + r.key;
}

}  // namespace

void drawResultHeader(Door& door, ListState& st, bool startOfSearch) {
  CallerSession& s = door.session;
  // A window that changed size kept no header where the short redraw
  // expects it.
  if (startOfSearch || s.moreHelpShown || s.pageResized || !s.ansiCapable)
    fullHeader(door, st);
  else
    shortRedraw(door);
  s.pageContinued = false;
  s.moreHelpShown = false;
  s.pageResized = false;
  s.eraseOnEnter = true;
  if (s.progressLineOn) {
    printColoured(door, startMessage(st.search), colour::Green, false, NoNewline);
    st.dotsActive = true;
  }
  s.lineCount = 3;
}

void showListing(Door& door, ListState& st, std::string_view line) {
  const std::string_view shown = shownPart(line);
  // A listing is the list's text, shown, never obeyed.
  if (door.session.graphics)
    printSegments(door, listingSegments(shown), true);
  else
    printText(door, shown, colour::Grey, false, true);
  if (door.config.separatorType != 0) printText(door, st.separator, colour::Green, true);
}

void DisplaySink::addDot() {
  CallerSession& s = door_.session;
  s.lineText = ".";
  s.fgColour = colour::Green;
  s.bright = false;
  s.lineEnd = NoNewline;
  sendLine(door_);
  s.lineEnd = Newline;
}

void DisplaySink::removeDot() {
  CallerSession& s = door_.session;
  if (s.localDisplay) {
    platform::TextScreen& screen = *door_.sys.screen;
    const int col = screen.cursorCol() > 1 ? screen.cursorCol() - 1 : 1;
    screen.write(s.localRow, col, " ", 7);
    screen.setCursor(s.localRow, col);
  }
  if (platform::CallerLine* line = remoteLine(door_))
    if (!line->carrierLost()) line->write(door_.ctl.erase);
}

void DisplaySink::nextBlock() {
  if (platform::CallerLine* line = remoteLine(door_)) line->flushOutput();
}

void DisplaySink::newProgressLine(bool withText) {
  CallerSession& s = door_.session;
  if (withText) {
    s.lineText = "Searching.";
    s.fgColour = colour::Green;
    s.bright = false;
    s.lineEnd = NoNewline;
    sendLine(door_);
    s.lineEnd = Newline;
    state_.dotsActive = true;
  }
  s.progressLineOn = true;
}

bool DisplaySink::showListing(std::string_view line) {
  CallerSession& s = door_.session;
  if (s.progressLineOn) eraseLine(door_);
  door::showListing(door_, state_, line);
  if (s.displayAborted) {
    s.displayAborted = false;
    return false;
  }
  state_.dotsActive = false;
  if (s.pageContinued) drawResultHeader(door_, state_, false);
  return true;
}

}  // namespace door

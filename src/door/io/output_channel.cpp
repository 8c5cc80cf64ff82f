#include "door/io/output_channel.h"

#include <string>
#include <string_view>

#include "door/io/colour.h"
#include "door/io/local_echo.h"
#include "door/io/outside_text.h"
#include "door/io/paging.h"
#include "door/io/session_calls.h"
#include "door/session/door.h"

namespace door {

platform::CallerLine* remoteLine(Door& door) { return door.session.local ? nullptr : door.line.get(); }

void checkSessionTime(Door& door) {
  // One reading of the clock for both: this runs for every line shown.
  const std::int32_t now = door.sys.clock->timeOfDay();
  updateMinutesLeftAt(door, now);
  if (sessionTimeUpAt(door, now)) {
    door.session.endedByTime = true;
    timeLimitExceeded(door);
  }
}

namespace {

// The session clock, then the carrier: the checks every printed line makes
// once before anything of it is shown. The caller's line, or null.
platform::CallerLine* checkBeforeLine(Door& door) {
  checkSessionTime(door);
  platform::CallerLine* line = remoteLine(door);
  if (line != nullptr && line->carrierLost()) carrierLost(door);
  return line;
}

// The line's text as the caller gets it: outside text with its control
// bytes as stand-ins (the local echo draws them as glyphs).
void addCallerText(Door& door) { appendShownText(door.lineOut, door.session.lineText, door.session.outsideText); }

// A pending bell goes out in front of the line's text.
void ringPendingBell(Door& door, platform::CallerLine* line) {
  CallerSession& s = door.session;
  if (!s.beepNext) return;
  if (line != nullptr) door.lineOut += door.ctl.bel;
  if (s.callerAlarm && !s.noBeep) door.sys.screen->bell();
  s.beepNext = false;
}

// Colours lineText, echoes it and adds it, with its colour, to lineOut.
void addLineText(Door& door, platform::CallerLine* line) {
  CallerSession& s = door.session;
  if (s.graphics) buildColour(door);
  echoLocal(door);
  if (line == nullptr) return;
  door.lineOut += s.colourPrefix;
  addCallerText(door);
}

// What follows the text: CR LF, nothing, or the colour reset.
void addLineEnd(Door& door) {
  CallerSession& s = door.session;
  if (s.lineEnd == Newline)
    door.lineOut += door.ctl.crlf;
  else if (s.lineEnd == NoNewlineReset)
    door.lineOut += s.colourReset;
}

}  // namespace

void printLine(Door& door) {
  CallerSession& s = door.session;
  platform::CallerLine* line = checkBeforeLine(door);
  door.lineOut.clear();
  // The local echo comes before the bell, as the order of the steps has it.
  if (s.graphics) buildColour(door);
  echoLocal(door);
  ringPendingBell(door, line);
  if (line != nullptr) {
    door.lineOut += s.colourPrefix;
    addCallerText(door);
    addLineEnd(door);
    line->write(door.lineOut);
  }
  s.lineEnd = Newline;
  s.outsideText = false;
  betweenLines(door);
}

void beginPieces(Door& door) {
  platform::CallerLine* line = checkBeforeLine(door);
  door.lineOut.clear();
  ringPendingBell(door, line);
}

void addPiece(Door& door, std::string_view text, int fg, bool bright) {
  CallerSession& s = door.session;
  s.lineText.assign(text);
  s.fgColour = fg;
  s.bright = bright;
  s.lineEnd = NoNewline;
  addLineText(door, remoteLine(door));
}

void endPieces(Door& door) {
  CallerSession& s = door.session;
  platform::CallerLine* line = remoteLine(door);
  s.lineText.clear();
  s.lineEnd = Newline;
  addLineText(door, line);
  if (line != nullptr) {
    addLineEnd(door);
    line->write(door.lineOut);
  }
  s.outsideText = false;
  betweenLines(door);
}

void printBlankLine(Door& door) {
  door.session.lineText.clear();
  printLine(door);
}

void sendLine(Door& door) {
  CallerSession& s = door.session;
  if (s.graphics) buildColour(door);
  if (platform::CallerLine* line = remoteLine(door)) {
    if (line->carrierLost()) carrierLost(door);
    door.lineOut.clear();
    door.lineOut += s.colourPrefix;
    addCallerText(door);
    addLineEnd(door);
    line->write(door.lineOut);
  }
  echoLocal(door);
  s.outsideText = false;
}

void sendBlankLine(Door& door) {
  door.session.lineText.clear();
  sendLine(door);
}

void eraseLine(Door& door) {
  CallerSession& s = door.session;
  if (platform::CallerLine* line = remoteLine(door)) {
    if (line->carrierLost()) return;
    if (s.ansiCapable)
      line->write(door.ctl.cr + door.ctl.esc + "[K");
    else
      line->write(door.ctl.cr + std::string(78, ' ') + door.ctl.cr);
  }
  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    screen.setCursor(s.localRow, 1);
    screen.clear(s.localRow, 1, s.localRow, 79, 7);
  }
  s.progressLineOn = false;
}

void clearScreen(Door& door) {
  CallerSession& s = door.session;
  if (platform::CallerLine* line = remoteLine(door)) {
    // ANSI.SYS homes the cursor on ESC [2J; xterm, tmux, PuTTY and the
    // Linux console leave it where it was, so the home is sent as well.
    if (s.ansiCapable)
      line->write(s.colourReset + door.ctl.esc + "[2J" + door.ctl.esc + "[H");
    else
      line->write(door.ctl.ff);
  }
  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    screen.clear(1, 1, kWindowBottom, screen.cols(), 7);
    screen.setCursor(1, 1);
  }
  s.localRow = 1;
}

void printColoured(Door& door, std::string text, int fg, bool bright, CallerSession::LineEnd end) {
  CallerSession& s = door.session;
  s.lineText = std::move(text);
  s.fgColour = fg;
  s.bright = bright;
  s.lineEnd = end;
  printLine(door);
}

}  // namespace door

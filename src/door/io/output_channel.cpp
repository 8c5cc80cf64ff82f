#include "door/io/output_channel.h"

#include <string>

#include "door/io/colour.h"
#include "door/io/local_echo.h"
#include "door/io/paging.h"
#include "door/io/session_calls.h"
#include "door/session/door.h"

namespace door {

platform::CallerLine* remoteLine(Door& door) { return door.session.local ? nullptr : door.line.get(); }

void checkSessionTime(Door& door) {
  updateMinutesLeft(door);
  if (sessionTimeUp(door)) {
    door.session.endedByTime = true;
    timeLimitExceeded(door);
  }
}

void printLine(Door& door) {
  CallerSession& s = door.session;
  checkSessionTime(door);
  platform::CallerLine* line = remoteLine(door);
  if (line != nullptr && line->carrierLost()) carrierLost(door);

  if (s.graphics) buildColour(door);
  echoLocal(door);

  if (s.beepNext) {
    if (line != nullptr) line->write(door.ctl.bel);
    if (s.callerAlarm && !s.noBeep) door.sys.screen->bell();
    s.beepNext = false;
  }

  if (s.lineEnd == Newline) {
    if (line != nullptr) line->write(s.colourPrefix + s.lineText + door.ctl.crlf);
  } else {
    if (line != nullptr) {
      std::string out = s.colourPrefix + s.lineText;
      if (s.lineEnd == NoNewlineReset) out += s.colourReset;
      line->write(out);
    }
    s.lineEnd = Newline;
  }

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
    std::string out = s.colourPrefix + s.lineText;
    if (s.lineEnd == Newline) out += door.ctl.crlf;
    if (s.lineEnd == NoNewlineReset) out += s.colourReset;
    line->write(out);
  }
  echoLocal(door);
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
    if (s.ansiCapable)
      line->write(s.colourReset + door.ctl.esc + "[2J");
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

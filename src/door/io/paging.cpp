#include "door/io/paging.h"

#include <algorithm>
#include <string>

#include "door/io/caller_input.h"
#include "door/io/door_wait.h"
#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/io/page_length.h"
#include "door/io/session_calls.h"
#include "door/io/status_line.h"
#include "door/io/wake_deadline.h"
#include "door/session/door.h"
#include "door/session/session_end.h"

namespace door {

namespace {

constexpr int kCtrlK = 11, kCtrlS = 19, kCtrlX = 24;
constexpr std::int32_t kPauseSeconds = 120;
constexpr int kPauseMarkRow = 24, kPauseMarkCol = 80;
constexpr std::uint8_t kPauseMarkAttr = 112;
// No key can be typed at the Enter pause: inputLine takes printable
// characters only, and this is none.
constexpr char kNoKey[] = "\xBA";

// A key from the sysop or, when none, a byte from the caller; 0 when
// neither. A lost carrier ends the call as a lost carrier anywhere else
// does, with its log lines: a caller who hangs up in the middle of a
// non-stop listing has dropped the call all the same.
int nonStopKey(Door& door) {
  CallerSession& s = door.session;
  int k = door.sys.keyboard != nullptr ? door.sys.keyboard->pollOften() : 0;
  if (platform::CallerLine* line = remoteLine(door)) {
    const platform::LineLook look = line->look();
    if (look.lost) {
      s.nonStop = false;
      carrierLost(door);
    }
    // A half-read sequence is read on even with nothing waiting: a lone ESC
    // becomes its key once its wait is over.
    if (look.waiting || door.callerKeys.parser.holding()) {
      if (const int c = readCallerKey(door, *line); c != 0) k = c;
    }
  }
  return k;
}

void setPauseMark(Door& door, const char* mark) {
  door.sys.screen->write(kPauseMarkRow, kPauseMarkCol, mark, kPauseMarkAttr);
}

void pauseOutput(Door& door) {
  CallerSession& s = door.session;
  platform::Clock& clock = *door.sys.clock;
  const std::int32_t until = clock.timeOfDay() + kPauseSeconds;
  setPauseMark(door, "S");
  for (;;) {
    if (nonStopKey(door) != 0) {
      waitTicks(door, 36);
      break;
    }
    updateMinutesLeft(door);
    if (s.minutesLeft != s.shownMinutes) updateStatusTimes(door);
    if (clock.timeOfDay() > until) break;
    doorPoll(door, pauseWait(door, until));
  }
  setPauseMark(door, " ");
}

void restoreColour(CallerSession& s, const CallerSession::Colour& c) {
  s.fgColour = c.fg;
  s.bgColour = c.bg;
  s.bright = c.bright;
}

void coloured(Door& door, int fg, bool bright, std::string text) {
  door.session.fgColour = fg;
  door.session.bright = bright;
  door.session.lineText = std::move(text);
}

}  // namespace

void betweenLines(Door& door) {
  CallerSession& s = door.session;
  if (s.nonStop) {
    const int k = nonStopKey(door);
    if (k == kCtrlK || k == kCtrlX) {
      s.nonStop = false;
      s.displayAborted = true;
      return;
    }
    if (k == kCtrlS) pauseOutput(door);
  }
  if (!s.pagingOn) return;
  if (!s.dontCountLine) ++s.lineCount;
  if (s.lineCount != s.pageLength) {
    s.lineEnd = Newline;
    return;
  }
  morePrompt(door);
}

void morePrompt(Door& door) {
  CallerSession& s = door.session;
  const CallerSession::Colour interrupted = s.lastColour;
  for (;;) {
    updateMinutesLeft(door);
    coloured(door, 6, true, "(" + std::to_string(s.minutesLeft) + " min. left) (H)elp, More? ");
    s.lineCount = 0;
    s.lineEnd = NoNewlineReset;
    sendLine(door);
    s.lineEnd = Newline;

    s.maxInput = 2;
    s.hotKeys = "YHN";
    inputLine(door);
    s.hotKeys.clear();

    if (!s.inputText.empty() && s.inputText[0] == 'H') {
      s.moreHelpShown = true;
      sendBlankLine(door);
      for (const char* help : {"    (Enter) continues on with display", "    (Y) yes, continue on with display",
                               "    (N) no, stop displaying this text",
                               "    (NS) continue reading in non-stop mode"}) {
        coloured(door, 3, true, help);
        sendLine(door);
      }
      sendBlankLine(door);
      restoreColour(s, interrupted);
      s.lineEnd = NoNewline;
      s.lineText.clear();
      sendLine(door);
      s.lineEnd = Newline;
      s.lineCount = s.pageLength;
      continue;
    }
    break;
  }

  s.pageContinued = true;
  if (s.inputText == "NS") {
    s.pageContinued = false;
    s.nonStop = true;
    s.pagingOn = false;
    s.inputText.clear();
  }
  if (!s.inputText.empty() && s.inputText[0] == 'N') s.displayAborted = true;
  // A caller's window that changed size meanwhile gets pages of its new
  // height from here on.
  if (!s.local) {
    const int next = callerPageLength(door);
    s.pageResized = next != s.pageLength;
    s.pageLength = next;
  }
  s.lineCount = 0;
  s.lineText.clear();
  restoreColour(s, interrupted);
  s.lineEnd = NoNewline;
  sendLine(door);
  s.lineEnd = Newline;
}

void pressEnter(Door& door) {
  CallerSession& s = door.session;
  s.pagingOn = false;
  coloured(door, 7, true, "Press (Enter) to continue");
  s.lineEnd = NoNewlineReset;
  printLine(door);
  s.hotKeys = kNoKey;
  inputLine(door);
  s.hotKeys.clear();
}

void toggleExpert(Door& door) {
  CallerSession& s = door.session;
  if (s.expertMode) {
    s.expertMode = false;
    printBlankLine(door);
    coloured(door, 2, true, "Expert mode is now off " + s.firstName + " ...");
    printLine(door);
    printBlankLine(door);
    pressEnter(door);
  } else {
    s.expertMode = true;
    printBlankLine(door);
    coloured(door, 2, true, "Expert mode is now on " + s.firstName + " ...");
    printLine(door);
  }
}

void toggleGraphics(Door& door) {
  CallerSession& s = door.session;
  if (s.graphics) {
    s.graphics = false;
    s.colourReset.clear();
    s.colourPrefix.clear();
    if (s.expertMode) {
      printBlankLine(door);
      s.lineText = "Graphics mode is now off, " + s.firstName + " ...";
      printLine(door);
    }
  } else {
    s.graphics = true;
    s.colourReset = door.ctl.esc + "[0m";
    if (s.expertMode) {
      printBlankLine(door);
      coloured(door, 2, true, "Graphics mode is now on, " + s.firstName + " ...");
      printLine(door);
    }
  }
  drawStatusLine(door);
}

}  // namespace door

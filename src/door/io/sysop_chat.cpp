#include "door/io/sysop_chat.h"

#include <algorithm>

#include "door/io/caller_input.h"
#include "door/io/door_wait.h"
#include "door/io/local_echo.h"
#include "door/io/output_channel.h"
#include "door/io/session_calls.h"
#include "door/io/status_line.h"
#include "door/io/wake_deadline.h"
#include "door/session/door.h"
#include "platform/caller_line.h"
#include "platform/keyboard.h"

namespace door {

namespace {

constexpr int kScreenColumns = 79;

std::string trimmed(const std::string& t) {
  const std::size_t b = t.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

std::string trimmedRight(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string hourMinute(Door& door) {
  const std::int32_t t = door.sys.clock->wallNow().secondsSinceMidnight;
  const auto two = [](std::int32_t v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
  return two(t / 3600) + ":" + two(t / 60 % 60);
}

void logChat(Door& door, const char* what) {
  const int type = door.config.bbsType;
  if ((type == bbs::PcBoard || type == bbs::Wildcat) && !door.session.testMode)
    writeBbsLog(door, std::string(what) + hourMinute(door));
}

void echoNewLine(Door& door) {
  CallerSession& s = door.session;
  s.lineText.clear();
  s.lineEnd = Newline;
  echoLocal(door);
}

void echoPart(Door& door, const std::string& text) {
  CallerSession& s = door.session;
  s.lineText = text;
  s.lineEnd = NoNewline;
  echoLocal(door);
  s.lineEnd = Newline;
}

void send(Door& door, const std::string& bytes) {
  if (platform::CallerLine* line = remoteLine(door)) line->write(bytes);
}

void refuseLocalChat(Door& door) {
  CallerSession& s = door.session;
  echoNewLine(door);
  s.lineText = "Chat is not available in local mode.";
  s.localAttr = 12;
  echoLocal(door);
  s.localAttr = 7;
  s.menuShown = true;
}

// The characters of rows 1..R as they stood when the chat began.
std::vector<std::string> copyScreen(platform::TextScreen& screen) {
  const int rows = std::clamp(screen.cursorRow(), 1, kWindowBottom);
  std::vector<std::string> copy;
  for (int r = 1; r <= rows; ++r) copy.push_back(screen.rowText(r).substr(0, kScreenColumns));
  return copy;
}

struct ChatState {
  std::string chatLine;
  bool sysopColourOn = false;
};

void typed(Door& door, ChatState& st, int c) {
  CallerSession& s = door.session;
  platform::TextScreen& screen = *door.sys.screen;
  if (c == 8) {
    if (st.chatLine.empty()) return;
    st.chatLine.pop_back();
    if (s.localDisplay) {
      const int col = std::max(1, screen.cursorCol() - 1);
      screen.write(s.localRow, col, " ", 7);
      screen.setCursor(s.localRow, col);
    }
    send(door, door.ctl.erase);
    return;
  }
  if (c == 13) {
    send(door, door.ctl.crlf);
    echoNewLine(door);
    screen.showCursor(true);
    st.chatLine.clear();
    return;
  }
  if (c < 32) return;

  const std::string ch(1, static_cast<char>(c));
  st.chatLine += ch;
  echoPart(door, ch);
  send(door, ch);
  if (st.chatLine.size() < kChatWrapLength) return;

  const ChatWrap wrap = chatWrapFor(st.chatLine);
  if (wrap.blankColumn > 0) {
    if (s.localDisplay)
      screen.clear(s.localRow, static_cast<int>(wrap.blankColumn), s.localRow, kScreenColumns, 7);
    std::string erase;
    for (std::size_t i = 0; i < wrap.tail.size(); ++i) erase += door.ctl.erase;
    send(door, erase);
    echoNewLine(door);
    echoPart(door, wrap.tail);
    send(door, door.ctl.crlf + wrap.tail);
    st.chatLine = wrap.tail;
  } else {
    echoNewLine(door);
    send(door, door.ctl.crlf);
    st.chatLine.clear();
  }
}

void chatLoop(Door& door, ChatState& st) {
  CallerSession& s = door.session;
  for (;;) {
    updateMinutesLeft(door);
    if (s.minutesLeft != s.shownMinutes) updateStatusTimes(door);
    platform::CallerLine* line = remoteLine(door);
    if (line != nullptr && line->carrierLost()) carrierLost(door);

    int c = line != nullptr ? readCallerKey(door, *line) : 0;
    if (c != 0 && s.graphics && st.sysopColourOn) {
      s.localAttr = 7;
      send(door, s.colourReset);
      st.sysopColourOn = false;
    }
    if (c == 0) {
      const int k = door.sys.keyboard != nullptr ? door.sys.keyboard->poll() : 0;
      if (k <= 0) {
        doorPoll(door, minutesWait(door));
        continue;
      }
      if (k == platform::key::Esc) return;
      if (s.graphics && !st.sysopColourOn) {
        s.localAttr = 10;
        send(door, door.ctl.esc + "[1;32m");
        st.sysopColourOn = true;
      }
      c = k;
    }
    typed(door, st, c);
  }
}

// The sysop's screen holds the characters of outside text as they came, its
// control bytes too (drawn there as glyphs), so what is put back from it
// goes out as outside text; the door's own rows hold no control byte.
void printRestored(Door& door, std::string text, int fg, bool bright, CallerSession::LineEnd end) {
  door.session.outsideText = true;
  printColoured(door, std::move(text), fg, bright, end);
}

void restoreCallerScreen(Door& door, const std::vector<std::string>& copy) {
  CallerSession& s = door.session;
  if (door.multitaskerPresent != 0) {
    printBlankLine(door);
    printRestored(door, s.lastPrompt, 6, true, NoNewlineReset);
    s.moreHelpShown = true;
    return;
  }
  clearScreen(door);
  const bool paging = s.pagingOn;
  s.pagingOn = false;
  if (!s.local && s.resultHeaderOn) send(door, door.ctl.lf);
  for (std::size_t i = 0; i + 1 < copy.size(); ++i) printRestored(door, trimmedRight(copy[i]), 2, false, Newline);
  if (!copy.empty()) printRestored(door, restoredPromptRow(copy.back()), 6, true, NoNewlineReset);
  s.pagingOn = paging;
}

}  // namespace

ChatWrap chatWrapFor(const std::string& chatLine) {
  ChatWrap w;
  const std::size_t blank = chatLine.rfind(' ');
  if (blank != std::string::npos && blank + 1 > kChatWrapColumn) {
    w.blankColumn = blank + 1;
    w.tail = chatLine.substr(blank + 1);
  }
  return w;
}

std::string restoredPromptRow(const std::string& row) {
  std::string t = trimmed(row);
  if (!t.empty() && t.back() == ')') {
    t.pop_back();
    return trimmed(t);
  }
  return t + " ";
}

void sysopChat(Door& door) {
  CallerSession& s = door.session;
  if (s.local) {
    refuseLocalChat(door);
    return;
  }
  logChat(door, "Sysop CHAT active at ");
  updateMinutesLeft(door);
  s.localDisplay = true;
  s.statusMode = 2;
  drawStatusLine(door);

  // The caller's time stands still while the sysop talks.
  const std::int32_t remaining = s.endTime - door.sys.clock->timeOfDay();

  platform::TextScreen& screen = *door.sys.screen;
  const int cursorRow = screen.cursorRow(), cursorCol = screen.cursorCol();
  const std::vector<std::string> copy = copyScreen(screen);
  screen.setCursor(cursorRow, cursorCol);

  printBlankLine(door);
  printBlankLine(door);
  ChatState st;
  st.chatLine = "Hello, this is the Sysop. ";
  printColoured(door, st.chatLine, 2, true, NoNewline);

  // Esc ends the chat even when the sysop's terminal sends it together with
  // the next key (as Alt and that key); the key is kept for the input the
  // chat broke into.
  if (door.sys.keyboard != nullptr) door.sys.keyboard->setAltKeys(false);
  chatLoop(door, st);
  if (door.sys.keyboard != nullptr) door.sys.keyboard->setAltKeys(true);

  updateMinutesLeft(door);
  const std::int32_t now = door.sys.clock->timeOfDay();
  s.endTime = now + remaining;
  s.idleDeadline = now + 60 * door.config.idleMinutes;
  s.idleWarned = s.idleWarned15 = s.idleWarned30 = s.idleWarned45 = false;
  s.inputText.clear();
  updateMinutesLeft(door);

  logChat(door, "Sysop CHAT ended at ");

  if (!s.local) send(door, door.ctl.lf);
  printBlankLine(door);
  echoNewLine(door);
  printColoured(door, "Chat mode terminated", 7, true, Newline);

  if (!s.atPrompt) restoreCallerScreen(door, copy);
  drawStatusLine(door);
}

}  // namespace door

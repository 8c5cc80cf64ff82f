#include "door/io/input_line.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "door/io/caller_input.h"
#include "door/io/door_wait.h"
#include "door/io/local_echo.h"
#include "door/io/output_channel.h"
#include "door/io/session_calls.h"
#include "door/io/status_line.h"
#include "door/io/wake_deadline.h"
#include "door/session/door.h"
#include "platform/caller_line.h"

namespace door {

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr std::uint8_t kReverseAttr = 112;  // black on light grey
constexpr std::int32_t kIdleWarningLead = 60;  // seconds of bells before the time-out
constexpr std::int64_t kLongestIdle = 7LL * platform::kSecondsPerDay;

void startIdleTimeout(Door& door) {
  CallerSession& s = door.session;
  // The minutes come from the configuration file; keep the product in range.
  const std::int64_t seconds = std::clamp<std::int64_t>(60LL * door.config.idleMinutes, -kLongestIdle, kLongestIdle);
  s.idleDeadline = door.sys.clock->timeOfDay() + static_cast<std::int32_t>(seconds);
  s.idleWarned = s.idleWarned15 = s.idleWarned30 = s.idleWarned45 = false;
}

// Four bells in the last minute before the time-out.
void idleWarnings(Door& door, std::int32_t now) {
  CallerSession& s = door.session;
  if (now <= s.idleDeadline - kIdleWarningLead) return;
  platform::CallerLine* line = remoteLine(door);
  auto bell = [&] {
    if (line != nullptr) line->write(door.ctl.bel);
  };
  if (!s.idleWarned) {
    s.idleWarnAt15 = now + 15;
    s.idleWarnAt30 = now + 30;
    s.idleWarnAt45 = now + 45;
    bell();
    s.idleWarned = true;
  }
  struct Later {
    std::int32_t at;
    bool& given;
  };
  for (Later w : {Later{s.idleWarnAt45, s.idleWarned45}, Later{s.idleWarnAt30, s.idleWarned30},
                  Later{s.idleWarnAt15, s.idleWarned15}}) {
    if (now > w.at && !w.given) {
      bell();
      w.given = true;
    }
  }
}

// The session clock moves the idle deadline back a day when midnight
// passes; warning times already taken move with it, or the bells still due
// would wait for a time of day that never comes.
void followDeadline(CallerSession& s, std::int32_t& seen) {
  const std::int32_t shift = s.idleDeadline - seen;
  if (shift != 0 && s.idleWarned) {
    s.idleWarnAt15 += shift;
    s.idleWarnAt30 += shift;
    s.idleWarnAt45 += shift;
  }
  seen = s.idleDeadline;
}

[[noreturn]] void idleExpired(Door& door) {
  if (platform::CallerLine* line = remoteLine(door)) line->write(door.ctl.bel + door.ctl.crlf);
  const int type = door.config.bbsType;
  if ((type == bbs::PcBoard || type == bbs::Wildcat) && !door.session.testMode)
    writeBbsLog(door, kKeyboardTimeExpired);
  door.session.endedByTime = true;
  door.session.endedByIdle = true;
  endSession(door);
}

void displayBackOn(Door& door) {
  platform::TextScreen& screen = *door.sys.screen;
  screen.write(kWindowBottom, 1, "[ DISPLAY IS NOW ON ]", kReverseAttr);
  door.session.localDisplay = true;
  screen.setCursor(kWindowBottom, 22);
  screen.showCursor(true);
  drawStatusLine(door);
}

void backspace(Door& door) {
  CallerSession& s = door.session;
  if (s.inputText.empty()) return;
  s.inputText.pop_back();
  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    const int col = screen.cursorCol() - 1;
    screen.write(s.localRow, col, " ", 7);
    screen.setCursor(s.localRow, col);
  }
  if (platform::CallerLine* line = remoteLine(door)) line->write(door.ctl.erase);
}

void echoKey(Door& door, char c) {
  CallerSession& s = door.session;
  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    const int row = screen.cursorRow(), col = screen.cursorCol();
    screen.write(row, col, std::string(1, c), s.graphics ? std::uint8_t{7} : s.localAttr);
    screen.setCursor(row, col + 1);
  }
  if (platform::CallerLine* line = remoteLine(door)) line->write(std::string(1, c));
  s.inputText.push_back(c);
}

bool acceptedFirstKey(const std::string& hotKeys, int k) {
  const char up = static_cast<char>(std::toupper(k));
  return hotKeys.find(up) != std::string::npos;
}

// While an input runs, its idle time-out is in force, also for output the
// caller does not take (outputWait).
class InputWaiting {
 public:
  explicit InputWaiting(CallerSession& s) : s_(s), was_(s.inputWaiting) { s_.inputWaiting = true; }
  ~InputWaiting() { s_.inputWaiting = was_; }
  InputWaiting(const InputWaiting&) = delete;
  InputWaiting& operator=(const InputWaiting&) = delete;

 private:
  CallerSession& s_;
  bool was_;
};

void finishInput(CallerSession& s) {
  for (char& c : s.inputText) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  s.lineEnd = CallerSession::Newline;
  s.maxInput = 2;
}

}  // namespace

void inputLine(Door& door) {
  CallerSession& s = door.session;
  platform::Clock& clock = *door.sys.clock;

  s.lastPrompt = s.lineText;
  // Bytes that arrived while output ran (keys pressed at a More?, line
  // noise) are not part of this answer.
  if (platform::CallerLine* line = remoteLine(door)) flushCallerInput(door, *line);
  s.inputText.clear();
  s.lineCount = 0;
  updateMinutesLeft(door);
  startIdleTimeout(door);
  const InputWaiting waiting(s);
  std::int32_t deadlineSeen = s.idleDeadline;

  for (;;) {
    platform::CallerLine* line = remoteLine(door);
    if (line != nullptr && line->carrierLost()) carrierLost(door);
    checkSessionTime(door);
    followDeadline(s, deadlineSeen);
    const std::int32_t now = clock.timeOfDay();
    if (s.minutesLeft != s.shownMinutes) updateStatusTimes(door);

    idleWarnings(door, now);
    if (now > s.idleDeadline) idleExpired(door);

    if (s.statusMode == 1 && now >= s.helpUntil) {
      s.statusMode = 0;
      drawStatusLine(door);
    }

    int k = door.sys.keyboard != nullptr ? door.sys.keyboard->poll() : 0;

    if (k != 0 && !s.localDisplay) {
      displayBackOn(door);
      continue;
    }

    if (k != 0) {
      const SysopKeyResult r = handleSysopKey(door, k);
      if (r == SysopKeyResult::Handled) continue;
      if (r == SysopKeyResult::ChatEnded) {
        if (s.atPrompt || s.local) {
          s.restartMenu = true;
          s.inputText.clear();
          finishInput(s);
          return;
        }
        continue;
      }
    }

    // A local key wins the pass; the line is read only when there was none.
    if (k == 0 && line != nullptr) {
      if (line->carrierLost()) carrierLost(door);
      k = readCallerKey(door, *line);
    }
    if (k == 0) {
      doorPoll(door, promptWait(door));
      continue;
    }

    if (k == kEnter) {
      if (s.eraseOnEnter)
        eraseLine(door);
      else
        printBlankLine(door);
      break;
    }
    if (k == kBackspace) {
      backspace(door);
      continue;
    }
    if (k < 32 || k > 126) continue;
    if (static_cast<int>(s.inputText.size()) >= s.maxInput) continue;
    if (!s.hotKeys.empty() && s.inputText.empty() && !acceptedFirstKey(s.hotKeys, k)) continue;
    echoKey(door, static_cast<char>(k));
  }

  finishInput(s);
}

void showInputField(Door& door, int width) {
  CallerSession& s = door.session;
  s.progressLineOn = false;
  s.maxInput = width;
  if (!s.ansiCapable) return;
  if (width < 0) width = 0;
  const std::string field = "(" + std::string(static_cast<std::size_t>(width), ' ') + ")";

  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    const int col = screen.cursorCol();
    screen.write(s.localRow, col, field, s.graphics ? std::uint8_t{14} : std::uint8_t{7});
    screen.setCursor(s.localRow, col + 1);
    screen.showCursor(true);
  }

  if (platform::CallerLine* line = remoteLine(door)) {
    if (line->carrierLost()) return;
    std::string out;
    if (s.graphics) out += door.ctl.esc + "[1;33m";
    out += field + door.ctl.esc + "[" + std::to_string(width + 1) + "D";
    if (s.graphics) out += door.ctl.esc + "[0m";
    line->write(out);
  }
}

}  // namespace door

/*
 * Draws a prompt and edits the single character behind it, polling the keyboard and idling on the
 * clock between keys. The stop test runs before each poll, so a stop wins over a key already
 * waiting. A stop or Ctrl-C gives nullopt, while Enter gives a string of at most one character.
 */
#include "converter/answer_field.h"

#include <chrono>

namespace converter {

namespace {

constexpr int kCtrlC = 3;
constexpr int kDelete = 127;
// Long enough to cost nothing, short enough that a signal is seen promptly
// even if it does not cut the wait short.
constexpr std::chrono::milliseconds kWait{250};

bool stopped(const Console& console) { return console.stopRequested && console.stopRequested(); }

}  // namespace

std::optional<std::string> askOneCharacter(Console& console, int row, int col, std::string_view prompt,
                                           std::uint8_t attr) {
  platform::TextScreen& screen = console.screen;
  screen.write(row, col, prompt, attr);
  const int fieldCol = col + static_cast<int>(prompt.size());
  screen.write(row, fieldCol, " ", attr);
  screen.setCursor(row, fieldCol);
  screen.showCursor(true);

  char typed = ' ';
  for (;;) {
    if (stopped(console)) return std::nullopt;
    const int key = console.keyboard.poll();
    if (key == platform::key::None) {
      // Pending drawing goes out before the wait, so the sysop sees the prompt and the last key
      // typed.
      screen.flush();
      console.clock.idle(kWait);
      continue;
    }
    if (key == kCtrlC) return std::nullopt;
    if (key == platform::key::Enter) break;
    if (key == platform::key::Backspace || key == kDelete || key == platform::key::Del) {
      typed = ' ';
    } else if (key >= ' ' && key <= 255) {
      typed = static_cast<char>(key);
    } else {
      continue;
    }
    screen.write(row, fieldCol, std::string_view(&typed, 1), attr);
  }
  screen.showCursor(false);
  // An untouched, erased or space-filled field all count as empty, which callers can tell from
  // nullopt.
  if (typed == ' ') return std::string();
  return std::string(1, typed);
}

}  // namespace converter

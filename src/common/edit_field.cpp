#include "common/edit_field.h"

#include <algorithm>
#include <chrono>

namespace common {

namespace {
// Short enough for the keyboard decoder to tell a lone Esc in time; the
// clock returns earlier when a key arrives.
constexpr std::chrono::milliseconds kPollInterval{20};
constexpr int kCtrlC = 3;
}  // namespace

std::optional<int> waitKey(KeyInput& in) {
  in.screen.flush();
  for (;;) {
    if (int k = in.keyboard.poll(); k != platform::key::None) return k;
    if (in.stop && in.stop()) return std::nullopt;
    in.clock.idle(kPollInterval);
  }
}

std::optional<std::string> editField(KeyInput& in, const FieldSpec& field) {
  const int width = std::max(1, field.width);
  std::string text(static_cast<std::size_t>(width), ' ');
  int pos = 0;
  in.screen.write(field.row, field.col, text, field.attr);
  in.screen.showCursor(true);
  for (;;) {
    in.screen.setCursor(field.row, field.col + pos);
    auto k = waitKey(in);
    if (!k || (field.ctrlCEnds && *k == kCtrlC)) return std::nullopt;
    switch (*k) {
      case platform::key::Enter:
      case platform::key::Esc:
        return text;
      case platform::key::Left:
        pos = std::max(0, pos - 1);
        break;
      case platform::key::Right:
        pos = std::min(width - 1, pos + 1);
        break;
      case platform::key::Backspace:
        if (pos > 0) {
          --pos;
          text[static_cast<std::size_t>(pos)] = ' ';
          in.screen.write(field.row, field.col + pos, " ", field.attr);
        }
        break;
      default:
        if (*k >= 32 && *k <= 255 && *k != 127) {
          const char c = static_cast<char>(*k);
          text[static_cast<std::size_t>(pos)] = c;
          in.screen.write(field.row, field.col + pos, std::string_view(&c, 1), field.attr);
          pos = std::min(width - 1, pos + 1);
        }
        break;
    }
  }
}

std::string trimBlanks(std::string_view text) {
  auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  auto e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

}  // namespace common

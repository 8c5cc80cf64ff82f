#include "testing/vt_screen.h"

#include <vterm.h>

#include <utility>

#include "platform/cp437.h"

namespace novra_testing {
namespace {

int colourIndex(const VTermScreen* screen, VTermColor c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  // An RGB colour: find the palette entry it came from.
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_color_indexed(&p, static_cast<uint8_t>(i));
    vterm_screen_convert_color_to_rgb(screen, &p);
    if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) return i;
  }
  return -2;
}

}  // namespace

struct VtScreen::Callbacks {
  static int settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = val->boolean != 0; break;
      case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = val->number; break;
      case VTERM_PROP_ALTSCREEN: self->altScreen_ = val->boolean != 0; break;
      default: break;
    }
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<VtScreen*>(user)->bells_;
    return 1;
  }
};

VtScreen::VtScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &Callbacks::settermprop, &Callbacks::bell, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() { vterm_free(vt_); }

void VtScreen::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtScreen::feedCp437(std::string_view bytes) { feed(platform::cp437TextToUtf8(bytes, true)); }

VtCell VtScreen::cell(int row, int col) const {
  VtCell out;
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return out;
  VTermScreenCell c;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  if (c.chars[0] == 0) {
    out.text = " ";
  } else if (c.chars[0] == static_cast<uint32_t>(-1)) {
    // The right half of a wide character: its text is in the cell before.
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i)
      platform::appendUtf8(out.text, static_cast<char32_t>(c.chars[i]));
  }
  out.fg = colourIndex(screen_, c.fg, true);
  out.bg = colourIndex(screen_, c.bg, false);
  out.bold = c.attrs.bold != 0;
  out.blink = c.attrs.blink != 0;
  out.reverse = c.attrs.reverse != 0;
  out.underline = c.attrs.underline != 0;
  return out;
}

std::string VtScreen::rowText(int row) const {
  std::string out;
  for (int c = 1; c <= cols_; ++c) out += cell(row, c).text;
  return out;
}

std::string VtScreen::rowTrimmed(int row) const {
  std::string t = rowText(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

std::string VtScreen::rowCp437(int row) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  for (int c = 1; c <= cols_; ++c) {
    VTermScreenCell cl;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cl);
    if (cl.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
    int b = cl.chars[0] == 0 ? ' ' : platform::unicodeToCp437(static_cast<char32_t>(cl.chars[0]));
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

std::string VtScreen::screenText() const {
  int last = rows_;
  while (last >= 1 && rowTrimmed(last).empty()) --last;
  std::string out;
  for (int r = 1; r <= last; ++r) out += rowTrimmed(r) + '\n';
  return out;
}

int VtScreen::pcAttr(int row, int col) const {
  // ANSI numbers red 1 and blue 4, the PC the other way round.
  static constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  VtCell c = cell(row, col);
  int fg = c.fg < 0 ? 7 : (kPcColour[c.fg & 7] | (c.fg & 8));
  int bg = c.bg < 0 ? 0 : kPcColour[c.bg & 7];
  if (c.bold && fg < 8) fg += 8;
  if (c.reverse) std::swap(fg, bg);
  return (bg & 7) * 16 + (fg & 15) + (c.blink ? 128 : 0);
}

int VtScreen::cursorRow() const {
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.row + 1;
}

int VtScreen::cursorCol() const {
  VTermPos p;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.col + 1;
}

}  // namespace novra_testing

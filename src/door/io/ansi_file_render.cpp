#include "door/io/ansi_file_render.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"

namespace door {

namespace {

// PC colour numbers to ANSI palette indexes; the swap of red and blue, and
// of cyan and brown, is its own inverse, so the table also maps back.
constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};

int paletteIndex(const VTermScreen* screen, VTermColor c) {
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  for (int i = 0; i < 16; ++i) {
    VTermColor p;
    vterm_color_indexed(&p, static_cast<uint8_t>(i));
    vterm_screen_convert_color_to_rgb(screen, &p);
    if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) return i;
  }
  return -1;
}

std::string sgrFor(std::uint8_t attr) {
  std::string s = "\x1b[0";
  if (attr & 8) s += ";1";
  if (attr & 128) s += ";5";
  s += ";3" + std::to_string(kAnsiOfPc[attr & 7]);
  s += ";4" + std::to_string(kAnsiOfPc[(attr >> 4) & 7]);
  return s + "m";
}

std::string cursorTo(int row, int col) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
}

void discardOutput(const char*, size_t, void*) {}

}  // namespace

std::string ansiBytesToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  // The separators of a run that could be a control sequence's parameters
  // are counted and cut past the limit. The emulator's parameters always
  // follow a "[" (and its leader bytes), are digits, ";" and ":" with
  // control bytes acted on in between, and end at any other byte. Every
  // "[" starts a count, whether or not the emulator takes it as a sequence
  // (it does after "ESC #" and after ESC held over other bytes, too), so
  // no way into a sequence escapes the count.
  enum class Run { None, Leader, Parameters } run = Run::None;
  std::size_t separators = 0;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '[') {
      run = Run::Leader;
      separators = 0;
    } else if (run != Run::None) {
      if (b == 27 || b == 0x18 || b == 0x1A) {
        run = Run::None;  // ESC, CAN and SUB end a sequence
      } else if (b < 32 || b == 127) {
        // acted on in place; the sequence goes on
      } else if (run == Run::Leader && b >= 0x3C && b <= 0x3F) {
        // leader bytes
      } else if ((b >= '0' && b <= '9') || b == ';' || b == ':') {
        run = Run::Parameters;
        if (b == ';' || b == ':') ++separators;
        if (separators > kMaxCsiSeparators) continue;  // the parameters past the limit go
      } else {
        run = Run::None;
      }
    }
    if (b == 27 || b == 8 || b == 9 || b == 10 || b == 13 || (b >= 32 && b < 127))
      out += ch;
    else if (b != 7)
      out += platform::cp437ToUtf8(b);
  }
  return out;
}

AnsiLocalRenderer::AnsiLocalRenderer(platform::TextScreen& screen) : screen_(screen) {
  vt_ = vterm_new(kRows, screen.cols());
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &discardOutput, nullptr);
  vtScreen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(vtScreen_, 1);
  syncFromScreen();
}

AnsiLocalRenderer::~AnsiLocalRenderer() { vterm_free(vt_); }

void AnsiLocalRenderer::feed(std::string_view utf8) {
  if (!utf8.empty()) vterm_input_write(vt_, utf8.data(), utf8.size());
  vterm_screen_flush_damage(vtScreen_);
}

void AnsiLocalRenderer::syncFromScreen() {
  const int cols = screen_.cols();
  std::vector<platform::Cell> now;
  now.reserve(static_cast<std::size_t>(kRows * cols));
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= cols; ++c) now.push_back(screen_.cell(r, c));
  if (now == lastCopy_) return;

  std::string seed = "\x1b" "7";  // keep the cursor and the colour in force
  int attr = -1;
  for (int r = 1; r <= kRows; ++r) {
    seed += cursorTo(r, 1);
    for (int c = 1; c <= cols; ++c) {
      const platform::Cell cell = now[static_cast<std::size_t>((r - 1) * cols + (c - 1))];
      if (cell.attr != attr) {
        attr = cell.attr;
        seed += sgrFor(cell.attr);
      }
      seed += platform::cp437ToUtf8(cell.ch);
    }
  }
  seed += "\x1b" "8";
  feed(seed);
  lastCopy_ = std::move(now);
}

void AnsiLocalRenderer::copyToScreen() {
  const int cols = screen_.cols();
  lastCopy_.assign(static_cast<std::size_t>(kRows * cols), platform::Cell{});
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      VTermScreenCell vc;
      vterm_screen_get_cell(vtScreen_, VTermPos{r - 1, c - 1}, &vc);
      platform::Cell cell;
      const int glyph = vc.chars[0] == 0 || vc.chars[0] == static_cast<uint32_t>(-1)
                            ? ' '
                            : platform::unicodeToCp437(static_cast<char32_t>(vc.chars[0]));
      cell.ch = static_cast<std::uint8_t>(glyph < 0 ? '?' : glyph);
      int fg = 7, bg = 0;
      bool bright = vc.attrs.bold != 0;
      if (!VTERM_COLOR_IS_DEFAULT_FG(&vc.fg)) {
        const int i = paletteIndex(vtScreen_, vc.fg);
        if (i >= 0) {
          fg = kAnsiOfPc[static_cast<std::size_t>(i & 7)];
          bright = bright || i >= 8;
        }
      }
      if (!VTERM_COLOR_IS_DEFAULT_BG(&vc.bg)) {
        const int i = paletteIndex(vtScreen_, vc.bg);
        if (i >= 0) bg = kAnsiOfPc[static_cast<std::size_t>(i & 7)];
      }
      if (vc.attrs.reverse) std::swap(fg, bg);
      cell.attr = static_cast<std::uint8_t>((vc.attrs.blink ? 128 : 0) + bg * 16 + fg + (bright ? 8 : 0));
      screen_.setCell(r, c, cell);
      lastCopy_[static_cast<std::size_t>((r - 1) * cols + (c - 1))] = cell;
    }
  }
}

void AnsiLocalRenderer::write(std::string_view bytes) {
  syncFromScreen();
  const int row = std::clamp(screen_.cursorRow(), 1, kRows);
  const int col = std::clamp(screen_.cursorCol(), 1, screen_.cols());
  feed(cursorTo(row, col) + ansiBytesToUtf8(bytes));
  copyToScreen();
}

void AnsiLocalRenderer::scrollUp(int bottom) {
  syncFromScreen();
  bottom = std::clamp(bottom, 2, kRows);
  // A scroll region over the window, a line feed at its foot, the region
  // back to the whole grid; the saved cursor keeps the colour in force.
  feed("\x1b" "7" "\x1b[1;" + std::to_string(bottom) + "r" + cursorTo(bottom, 1) + "\n\x1b[r\x1b" "8");
  copyToScreen();
}

}  // namespace door

#include "door/maintenance/maintenance_screen.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace door::maintenance {

namespace {
constexpr char kLightShade = static_cast<char>(176);
constexpr char kMediumShade = static_cast<char>(177);
constexpr char kDarkShade = static_cast<char>(178);
constexpr char kH = static_cast<char>(196);

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), c); }
std::string ch(int c) { return std::string(1, static_cast<char>(c)); }

constexpr int kGlyphRows = 5;
constexpr int kCellWidth = 8;  // five-wide glyph, its shadow, two blanks
constexpr int kTitleWidth = 70;

// Five rows of five columns; '#' is a stroke.
struct Glyph {
  char c;
  std::array<const char*, kGlyphRows> rows;
};
constexpr Glyph kFont[] = {
    {'A', {" ### ", "#   #", "#####", "#   #", "#   #"}}, {'B', {"#### ", "#   #", "#### ", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", " ####"}}, {'D', {"#### ", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#### ", "#    ", "#####"}}, {'F', {"#####", "#    ", "#### ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#  ##", "#   #", " ####"}}, {'H', {"#   #", "#   #", "#####", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "#####"}}, {'J', {"    #", "    #", "    #", "#   #", " ### "}},
    {'K', {"#   #", "#  # ", "###  ", "#  # ", "#   #"}}, {'L', {"#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "#   #", "#   #"}}, {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", " ### "}}, {'P', {"#### ", "#   #", "#### ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "# # #", "#  # ", " ## #"}}, {'R', {"#### ", "#   #", "#### ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", " ### ", "    #", "#### "}}, {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", " ### "}}, {'V', {"#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "# # #", "## ##", "#   #"}}, {'X', {"#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'Y', {"#   #", " # # ", "  #  ", "  #  ", "  #  "}}, {'Z', {"#####", "   # ", "  #  ", " #   ", "#####"}},
    {'0', {" ### ", "#  ##", "# # #", "##  #", " ### "}}, {'1', {"  #  ", " ##  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "  ## ", " #   ", "#####"}}, {'3', {"#### ", "    #", " ### ", "    #", "#### "}},
    {'4', {"#   #", "#   #", "#####", "    #", "    #"}}, {'5', {"#####", "#    ", "#### ", "    #", "#### "}},
    {'6', {" ### ", "#    ", "#### ", "#   #", " ### "}}, {'7', {"#####", "    #", "   # ", "  #  ", "  #  "}},
    {'8', {" ### ", "#   #", " ### ", "#   #", " ### "}}, {'9', {" ### ", "#   #", " ####", "    #", " ### "}},
    {'-', {"     ", "     ", "#####", "     ", "     "}}, {'.', {"     ", "     ", "     ", "     ", "  #  "}},
};

const char* glyphRow(char c, int row) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return g.rows[static_cast<std::size_t>(row)];
  return "     ";
}

void drawFrame(platform::TextScreen& s, int top, int left, int bottom, int right, std::uint8_t attr) {
  const int inner = right - left + 1;
  s.write(top - 1, left - 1, ch(214) + repeat(kH, inner) + ch(183), attr);
  for (int r = top; r <= bottom; ++r) s.write(r, left - 1, ch(186) + repeat(' ', inner) + ch(186), attr);
  s.write(bottom + 1, left - 1, ch(211) + repeat(kH, inner) + ch(189), attr);
}
}  // namespace

MenuScheme menuScheme(bool colour) {
  if (colour) return MenuScheme{31, 16, 31, 113, 1, 31, 113};
  return MenuScheme{7, 7, 7, 112, 0, 15, 112};
}

void drawBox(platform::TextScreen& s, const BoxSpec& b, platform::Clock* clock) {
  if (b.explode) {
    const int halfW = (b.right - b.left) / 2, halfH = (b.bottom - b.top) / 2;
    int top = b.top + halfH, bottom = b.bottom - halfH, left = b.left + halfW, right = b.right - halfW;
    while (top != b.top || bottom != b.bottom || left != b.left || right != b.right) {
      drawFrame(s, top, left, bottom, right, b.attr);
      s.flush();
      if (clock) clock->sleep(std::chrono::milliseconds(12));
      top = std::max(b.top, top - 1);
      bottom = std::min(b.bottom, bottom + 1);
      left = std::max(b.left, left - 3);
      right = std::min(b.right, right + 3);
    }
  }
  drawFrame(s, b.top, b.left, b.bottom, b.right, b.attr);
  if (b.shadow) {
    const int frameLeft = b.left - 1, frameRight = b.right + 1;
    for (int r = b.top; r <= b.bottom + 1; ++r) s.write(r, frameLeft - 2, repeat(kLightShade, 2), b.shadowAttr);
    s.write(b.bottom + 2, frameLeft - 2, repeat(kLightShade, frameRight - frameLeft + 1), b.shadowAttr);
  }
}

std::string blockLetterRow(const std::string& title, int row) {
  // Strokes first, then each stroke casts a medium shade to its right.
  std::string strokes;
  for (char c : title) strokes += std::string(glyphRow(c, row)) + repeat(' ', kCellWidth - 5);
  std::string out(strokes.size(), ' ');
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    if (strokes[i] == '#') {
      out[i] = kDarkShade;
    } else if (i > 0 && strokes[i - 1] == '#') {
      out[i] = kMediumShade;
    }
  }
  // Every row is centred by the same width so that the letters line up.
  const std::size_t used = strokes.size() >= 2 ? strokes.size() - 2 : strokes.size();
  out.resize(std::min(used, static_cast<std::size_t>(kTitleWidth)));
  const std::size_t pad = (static_cast<std::size_t>(kTitleWidth) - out.size()) / 2;
  std::string row70 = repeat(' ', static_cast<int>(pad)) + out;
  row70.resize(static_cast<std::size_t>(kTitleWidth), ' ');
  return row70;
}

void drawMaintenanceScreen(platform::TextScreen& s, const MenuScheme& scheme, bool colour,
                           const std::string& shortTitle, const std::string& closingNotice) {
  s.clearAll(scheme.cleared);
  if (colour) {
    s.write(1, 1, ch(218) + repeat(kH, 78) + ch(191), scheme.frame);
    for (int r = 2; r <= 24; ++r) s.write(r, 1, ch(179) + repeat(' ', 78) + ch(179), scheme.frame);
    s.write(25, 1, ch(192) + repeat(kH, 78) + ch(217), scheme.frame);
  } else {
    s.fill(1, 1, 25, 80, static_cast<std::uint8_t>(kLightShade), 7);
  }
  const std::uint8_t t = scheme.title;
  s.write(2, 4, ch(214) + repeat(kH, 72) + ch(183), t);
  s.write(3, 4, ch(186) + repeat(' ', 72) + ch(186), t);
  for (int r = 0; r < kGlyphRows; ++r)
    s.write(4 + r, 4, ch(186) + " " + blockLetterRow(shortTitle, r) + " " + ch(186), t);
  s.write(9, 4, ch(186) + repeat(' ', 72) + ch(186), t);
  s.write(10, 4, ch(211) + repeat(kH, 72) + ch(189), t);
  s.write(23, 2, " " + closingNotice, t);
}

}  // namespace door::maintenance

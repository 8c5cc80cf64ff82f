/*
 * Paints the converter's display at fixed, 1-based positions on a screen of 25 rows by 80 columns.
 * The main screen is drawn once; after that the table rows are lit and restored singly, and the
 * save question overwrites just the upper part inside the frame. Nothing is remembered between
 * calls, so the caller must restore a row with the same index and kind it was lit with.
 */
#include "converter/converter_screen.h"

#include <string>

#include "converter/screen_files.h"

namespace converter {

namespace {

// Eleven names from row 14 end at row 24, right above the bottom border on row 25; a twelfth would
// overwrite it.
constexpr int kTableRow = 14;
constexpr int kNameCol = 3;
constexpr int kStateCol = 21;

std::string repeat(int n, unsigned char ch) { return std::string(static_cast<std::size_t>(n), static_cast<char>(ch)); }

// One border character, 78 of fill and one border character make up the 80 columns.
std::string framed(unsigned char left, unsigned char fill, unsigned char right) {
  return std::string(1, static_cast<char>(left)) + repeat(78, fill) + std::string(1, static_cast<char>(right));
}

// These columns must agree with those drawMainScreen uses for the names, or the highlight would
// land beside its entry.
int outputColumn(MacroKind kind) {
  switch (kind) {
    case MacroKind::Wildcat: return 33;
    case MacroKind::Plain: return 52;
    case MacroKind::Ansi: return 65;
  }
  return 33;
}

}  // namespace

ScreenAttrs attributesFor(bool colour) {
  // The high hex digit is the background and the low one the foreground: 30 is 0x1E, yellow on
  // blue, and 113 is 0x71, blue on grey.
  if (colour) return ScreenAttrs{30, 113};
  return ScreenAttrs{7, 112};
}

void drawMainScreen(platform::TextScreen& screen, const ScreenAttrs& attrs) {
  const std::uint8_t a = attrs.normal;
  screen.clearAll(a);
  screen.write(1, 1, framed(214, 196, 183), a);
  for (int row = 2; row <= 24; ++row) screen.write(row, 1, framed(186, ' ', 186), a);
  screen.write(25, 1, framed(211, 196, 189), a);

  screen.write(2, 6, "The default text files enclosed in NOVRAK51.ZIP contain PCBoard color", a);
  screen.write(3, 6, "macros.  If you wish to edit these files, you may convert the default", a);
  screen.write(4, 6, "files to the type of your choice if a different type file is desired.", a);
  screen.write(6, 6, "(1) Convert default text files to Wildcat 3.x color macros.", a);
  screen.write(7, 6, "(2) Convert default text files to regular Ascii & ANSI files.", a);

  screen.write(11, 3, "Default  PCBoard              Converted WC 3.x   Converted `no macros' style", a);
  screen.write(12, 3, "macro file names              macro file names   Ascii files  ANSI files", a);
  // The rules start at column 3, then 3 + 16 + 14 = 33 and 33 + 16 + 3 = 52, matching the name
  // columns below.
  screen.write(13, 3, repeat(16, 196) + repeat(14, ' ') + repeat(16, 196) + repeat(3, ' ') + repeat(27, 196), a);
  for (int i = 0; i < static_cast<int>(kScreenNames.size()); ++i) {
    const std::string_view name = kScreenNames[static_cast<std::size_t>(i)];
    const int row = kTableRow + i;
    screen.write(row, kNameCol, name, a);
    screen.write(row, 33, name, a);
    screen.write(row, 52, name, a);
    screen.write(row, 65, outputName(name, MacroKind::Ansi), a);
  }
}

// The index is used unchecked and must lie within kScreenNames.
void showConverting(platform::TextScreen& screen, const ScreenAttrs& attrs, int index, MacroKind kind) {
  const std::string_view name = kScreenNames[static_cast<std::size_t>(index)];
  const int row = kTableRow + index;
  screen.write(row, kNameCol, name, attrs.highlight);
  screen.write(row, kStateCol, kind == MacroKind::Ansi ? " Creating" : "Converting", attrs.highlight);
  screen.write(row, outputColumn(kind), outputName(name, kind), attrs.highlight);
}

void showConverted(platform::TextScreen& screen, const ScreenAttrs& attrs, int index, MacroKind kind) {
  const std::string_view name = kScreenNames[static_cast<std::size_t>(index)];
  const int row = kTableRow + index;
  screen.write(row, kNameCol, name, attrs.normal);
  // Ten blanks cover the longer of the two state texts, "Converting".
  screen.write(row, kStateCol, repeat(10, ' '), attrs.normal);
  screen.write(row, outputColumn(kind), outputName(name, kind), attrs.normal);
}

void drawSaveQuestion(platform::TextScreen& screen, const ScreenAttrs& attrs) {
  const std::uint8_t a = attrs.normal;
  // 69 blanks from column 6 end at column 74, as the longest explanation lines do. Row 9 is
  // included because the first prompt is longer than the second and would show behind it.
  for (int row = 2; row <= 9; ++row) screen.write(row, 6, repeat(69, ' '), a);
  screen.write(3, 6, "The default PCBoard type macro files have been renamed so that each", a);
  screen.write(4, 6, "now has a .PCB extension.  You may delete these files if you wish.", a);
  screen.write(6, 6, "(S)ave the default files.", a);
  screen.write(7, 6, "(D)elete the default files.", a);
}

void clearForExit(platform::TextScreen& screen) {
  screen.clearAll(7);
  screen.setCursor(1, 1);
  screen.showCursor(true);
}

}  // namespace converter

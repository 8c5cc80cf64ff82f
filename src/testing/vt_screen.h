// A real terminal emulator (libvterm) for tests: feed it the bytes a program
// sent to a terminal and read back what a person would see there.
#pragma once

#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace novra_testing {

struct VtCell {
  std::string text;   // UTF-8 of the cell, " " when empty, "" for the right half of a wide one
  // ANSI palette index 0..15 (1 red, 4 blue: not the PC order), -1 for
  // the default colour.
  int fg = -1;
  int bg = -1;
  bool bold = false, blink = false, reverse = false, underline = false;
};

class VtScreen {
 public:
  explicit VtScreen(int rows = 25, int cols = 80);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Bytes as a UTF-8 terminal receives them.
  void feed(std::string_view bytes);
  // Bytes as a CP437 (PC ANSI) terminal receives them: 128..255 are glyphs.
  void feedCp437(std::string_view bytes);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Rows and columns count from 1. The row as UTF-8, every column.
  std::string rowText(int row) const;
  // The same with trailing blanks removed.
  std::string rowTrimmed(int row) const;
  // The row turned back into CP437 bytes ('?' where no CP437 glyph fits).
  std::string rowCp437(int row) const;
  // All rows trimmed, each ended by '\n', trailing empty rows dropped.
  std::string screenText() const;

  VtCell cell(int row, int col) const;
  int fg(int row, int col) const { return cell(row, col).fg; }
  int bg(int row, int col) const { return cell(row, col).bg; }
  bool bold(int row, int col) const { return cell(row, col).bold; }
  // The cell's colours as a PC attribute byte: bold lifts a colour 0..7 to
  // its bright form, default colours count as light grey on black.
  int pcAttr(int row, int col) const;

  int cursorRow() const;
  int cursorCol() const;
  bool cursorVisible() const { return cursorVisible_; }
  // DECSCUSR shape as libvterm reports it (1 block, 2 underline, 3 bar).
  int cursorShape() const { return cursorShape_; }
  bool altScreen() const { return altScreen_; }
  int bellCount() const { return bells_; }

 private:
  struct Callbacks;
  friend struct Callbacks;
  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool altScreen_ = false;
  int bells_ = 0;
};

}  // namespace novra_testing

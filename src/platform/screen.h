// The local text screen: a grid of CP437 character and attribute cells that
// the programs write directly, as into PC video memory. A renderer shows it
// on the sysop's terminal (or nowhere, headless); tests read the cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;  // background * 16 + foreground, +128 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

class TextScreen;

class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  // Brings the display up to date with the screen (only what changed).
  virtual void present(const TextScreen& screen) = 0;
  virtual void bell() = 0;
};

class TextScreen {
 public:
  explicit TextScreen(int rows = 25, int cols = 80);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // Another height (LOKNOVR fits its terminal); the contents are cleared.
  void setRows(int rows);

  // Rows and columns count from 1. Writes are clipped at the end of the
  // row and never move the cursor; bytes are stored as they are, control
  // characters included (the renderer draws their CP437 glyphs).
  void write(int row, int col, std::string_view text, std::uint8_t attr);
  void fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr);
  void clear(int top, int left, int bottom, int right, std::uint8_t attr = 7) {
    fill(top, left, bottom, right, ' ', attr);
  }
  void clearAll(std::uint8_t attr = 7) { clear(1, 1, rows_, cols_, attr); }
  // Scrolls full-width rows top..bottom up by `lines`; new rows are blank.
  void scrollUp(int top, int bottom, int lines = 1, std::uint8_t fillAttr = 7);

  Cell cell(int row, int col) const;
  void setCell(int row, int col, Cell c);

  void setCursor(int row, int col);
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  void showCursor(bool visible) { cursorVisible_ = visible; }
  bool cursorVisible() const { return cursorVisible_; }
  // The taller cursor that shows insert mode in the editors.
  void setCursorTall(bool tall) { cursorTall_ = tall; }
  bool cursorTall() const { return cursorTall_; }

  struct Snapshot {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;
    int cursorRow = 1, cursorCol = 1;
    bool cursorVisible = true, cursorTall = false;
  };
  Snapshot save() const;
  void restore(const Snapshot& s);

  // The CP437 bytes of one row (trailing blanks kept) and the attributes.
  std::string rowText(int row) const;
  std::string rowAttrs(int row) const;
  // Row text with trailing blanks removed; handy in tests.
  std::string rowTrimmed(int row) const;

  void setRenderer(ScreenRenderer* r) {
    renderer_ = r;
    touch(1, rows_);
  }
  // Shows the current contents; cheap when nothing changed.
  void flush();
  // The rows written since the last flush (none when top > bottom): a
  // renderer need not look at the others.
  int changedTop() const { return changedTop_; }
  int changedBottom() const { return changedBottom_; }
  void bell();
  int bellCount() const { return bells_; }

 private:
  bool valid(int row, int col) const { return row >= 1 && row <= rows_ && col >= 1 && col <= cols_; }
  void touch(int top, int bottom) {
    changedTop_ = std::min(changedTop_, top);
    changedBottom_ = std::max(changedBottom_, bottom);
  }
  void resetRowOrder();
  // Where row `row` (from 1) starts in cells_.
  std::size_t rowStart(int row) const;
  Cell* rowCells(int row) { return cells_.data() + rowStart(row); }
  const Cell* rowCells(int row) const { return cells_.data() + rowStart(row); }
  int rows_, cols_;
  std::vector<Cell> cells_;
  std::vector<int> rowAt_;  // where each row's cells are in cells_
  int cursorRow_ = 1, cursorCol_ = 1;
  bool cursorVisible_ = true, cursorTall_ = false;
  ScreenRenderer* renderer_ = nullptr;
  int bells_ = 0;
  int changedTop_ = 1, changedBottom_ = 43;
};

// What the programs ask of the "display adapter".
struct DisplayCaps {
  bool colour = true;        // false: use the monochrome attribute sets
  bool rows43Possible = false;
  int rows = 0;  // the terminal's own height, 0 when it does not say
};

}  // namespace platform

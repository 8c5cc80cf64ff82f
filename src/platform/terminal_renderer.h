// Draws a TextScreen on a terminal: each cell's CP437 byte as its glyph
// (UTF-8, or the raw byte for a CP437 terminal), attributes as SGR, only
// the cells that changed since the last present. No cell byte ever reaches
// the terminal as a control character.
//
// A headless program needs no renderer at all: a TextScreen without one
// keeps its cells for the program and the tests and shows nothing.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace platform {

class TerminalRenderer final : public ScreenRenderer {
 public:
  // outFd is only written to (one write per present); -1 writes nowhere.
  TerminalRenderer(int outFd, TerminalOptions options);

  void present(const TextScreen& screen) override;
  void bell() override;

  // The bytes that bring the terminal up to date with the screen; the
  // screen then counts as shown. present() writes exactly these.
  std::string update(const TextScreen& screen);
  // The terminal's contents are unknown (resized, used by another
  // program): the next present clears it and draws every cell.
  void invalidate() { shown_.clear(); }
  // The terminal's size, when known; cells outside it are not drawn.
  void setTerminalSize(int rows, int cols);
  // What a cell holding this CP437 byte sends to the terminal.
  const std::string& glyph(std::uint8_t byte) const { return glyphs_[byte]; }
  // Empty, or what the sysop should be told at the end: the terminal was
  // found smaller than the screen, so some rows or columns were not shown.
  std::string sizeNote() const;
  // A write failed for good (the terminal hung up): nothing more is sent.
  bool gone() const { return gone_; }

 private:
  void moveTo(std::string& out, int row, int col);
  void setAttr(std::string& out, std::uint8_t attr);
  // The changed cells of row `row` since it was shown, as update() sends them.
  void appendChangedCells(std::string& out, int row, const Cell* now, Cell* shown, int cols);
  void querySize();
  void noteSize(const TextScreen& screen);
  void send(const std::string& bytes);

  int fd_;
  bool gone_ = false;
  TerminalOptions options_;
  std::array<std::string, 256> glyphs_;
  std::array<std::string, 256> sgrs_;  // sgrForAttr of each attribute
  std::array<char, 256> oneByteGlyphs_;  // a glyph of one byte, or 0 for a longer one
  bool asciiIsItself_ = true;            // printable ASCII is drawn as itself
  std::vector<char> scratch_;          // a row's bytes as they are put together
  std::vector<char> rowChars_;         // a plain row's characters as bytes
  std::size_t cellMost_ = 0;           // the most bytes one cell can take
  std::vector<Cell> shown_;  // empty: nothing known on the terminal
  int shownRows_ = 0, shownCols_ = 0;
  int termRows_ = 0, termCols_ = 0;  // 0: unknown, draw everything
  LookStamp sizeLook_;               // when the terminal's size was last asked
  // The first time the screen did not fit: terminal and screen sizes.
  int cutTermRows_ = 0, cutTermCols_ = 0, cutRows_ = 0, cutCols_ = 0;
  // Terminal state as our last output left it; -1 unknown.
  int curRow_ = -1, curCol_ = -1;
  int curAttr_ = -1;
  int cursorVisible_ = -1, cursorTall_ = -1;
};

// The SGR sequence that shows a PC attribute byte (colour or monochrome).
std::string sgrForAttr(std::uint8_t attr, bool colour);

}  // namespace platform

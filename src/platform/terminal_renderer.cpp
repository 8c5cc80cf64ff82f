#include "platform/terminal_renderer.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace platform {
namespace {

// ANSI numbers red 1 and blue 4; the PC the other way round.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a CP437 terminal gets for the control bytes, which it would obey
// rather than draw: the nearest printable look-alike.
constexpr unsigned char kRawControlStandIn[32] = {
    ' ', 'o', 'o', 'v', '*', '*', '*', 0xF9,
    0xDB, 'o', 0xDB, 'm', 'f', 'd', 'd', '*',
    '>', '<', '|', '!', 'P', 'S', 0xDC, '|',
    '^', 'v', '>', '<', 0xC0, '-', '^', 'v',
};

// A page of changed cells and their codes, mostly, without growing.
constexpr std::size_t kUpdateReserve = 8192;

// The decimal digits of n (a minus first), at most 11 characters.
char* putNumber(char* p, int n) {
  if (n >= 0 && n < 10) {
    *p++ = static_cast<char>('0' + n);
  } else if (n >= 10 && n < 100) {
    *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
  } else {
    const std::string digits = std::to_string(n);
    p = std::copy(digits.begin(), digits.end(), p);
  }
  return p;
}

void appendNumber(std::string& out, int n) {
  char digits[12];
  out.append(digits, static_cast<std::size_t>(putNumber(digits, n) - digits));
}

// One write per present; a terminal that is briefly full (flow control) is
// waited on for a moment. False when the terminal is dead (hung up, closed):
// it will never take output again.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  int stalls = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      stalls = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      if (++stalls >= 50) return true;  // stuck, not dead: the next present tries again
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 20);
      continue;
    }
    return false;
  }
  return true;
}

std::string span(const char* what, int first, int last) {
  if (first == last) return std::string(what) + " " + std::to_string(first);
  return std::string(what) + "s " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

std::string sgrForAttr(std::uint8_t attr, bool colour) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  bool blink = (attr & 128) != 0;
  std::string s = "\x1b[0";
  if (colour) {
    s += fg >= 8 ? ";9" : ";3";
    appendNumber(s, kAnsiColour[fg & 7]);
    s += ";4";
    appendNumber(s, kAnsiColour[bg]);
  } else {
    // The monochrome adapter's reading of an attribute: intensity, reverse
    // video on a lit background, underline for "blue" on black.
    if (fg >= 8) s += ";1";
    if (bg != 0) s += ";7";
    else if ((fg & 7) == 1) s += ";4";
  }
  if (blink) s += ";5";
  s += 'm';
  return s;
}

TerminalRenderer::TerminalRenderer(int outFd, TerminalOptions options) : fd_(outFd), options_(options) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    if (!options_.rawCp437)
      glyphs_[byte] = cp437ToUtf8(byte);
    else if (b < 32)
      glyphs_[byte] = std::string(1, static_cast<char>(kRawControlStandIn[b]));
    else if (b == 127)
      glyphs_[byte] = "^";
    else
      glyphs_[byte] = std::string(1, static_cast<char>(byte));
    sgrs_[byte] = sgrForAttr(byte, options_.colour);
    oneByteGlyphs_[byte] = glyphs_[byte].size() == 1 && glyphs_[byte][0] != 0 ? glyphs_[byte][0] : 0;
  }
  for (int b = 0x20; b < 0x7F; ++b)
    if (glyphs_[static_cast<std::size_t>(b)] != std::string(1, static_cast<char>(b))) asciiIsItself_ = false;
  // A cell's most: a cursor move (two numbers of up to 11 characters), an
  // attribute and a glyph.
  std::size_t glyphMost = 0, sgrMost = 0;
  for (int b = 0; b < 256; ++b) {
    glyphMost = std::max(glyphMost, glyphs_[static_cast<std::size_t>(b)].size());
    sgrMost = std::max(sgrMost, sgrs_[static_cast<std::size_t>(b)].size());
  }
  cellMost_ = 2 + 11 + 1 + 11 + 1 + sgrMost + glyphMost;
}

void TerminalRenderer::setTerminalSize(int rows, int cols) {
  if (rows == termRows_ && cols == termCols_) return;
  termRows_ = rows;
  termCols_ = cols;
  invalidate();
}

void TerminalRenderer::querySize() {
  // A size asked stands until the next wait or the kernel clock's next tick:
  // a search that answers its pages at once presents thousands of times a
  // second, and a resize is still seen within a tick.
  if (sizeLook_.holds()) return;
  sizeLook_.take();
  winsize ws{};
  if (fd_ >= 0 && ::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    setTerminalSize(ws.ws_row, ws.ws_col);
}

void TerminalRenderer::moveTo(std::string& out, int row, int col) {
  if (row == curRow_ && col == curCol_) return;
  out += "\x1b[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, col);
  out += 'H';
  curRow_ = row;
  curCol_ = col;
}

void TerminalRenderer::setAttr(std::string& out, std::uint8_t attr) {
  if (curAttr_ == attr) return;
  out += sgrs_[attr];
  curAttr_ = attr;
}

namespace {

// Bit i: cell i of the `n` (up to 64) differs from the one shown. Four cells
// a 64-bit compare and no branch on the cells: which of them changed is as
// good as random, and a guess per group cost more than the compare.
std::uint64_t changedCells(const Cell* now, const Cell* shown, int n) {
  static_assert(sizeof(Cell) == 2);
  std::uint64_t bits = 0;
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= n; i += 4) {
      std::uint64_t a = 0, b = 0;
      std::memcpy(&a, now + i, sizeof a);
      std::memcpy(&b, shown + i, sizeof b);
      const std::uint64_t x = a ^ b;
      // Each cell's two bytes or-ed into its low byte, then 0x100 added where
      // that byte is not zero; the four carries gathered into bits 48 to 51.
      const std::uint64_t low = (x | (x >> 8)) & 0x00FF00FF00FF00FFULL;
      const std::uint64_t carries = ((low + 0x00FF00FF00FF00FFULL) >> 8) & 0x0001000100010001ULL;
      bits |= (((carries * 0x0001000200040008ULL) >> 48) & 0xF) << i;
    }
  }
  for (; i < n; ++i)
    if (!(now[i] == shown[i])) bits |= std::uint64_t{1} << i;
  return bits;
}

// The characters of a row as bytes into `chars` (cols + 16 of them), when
// every cell has the attribute of the first and is printable ASCII (20h to
// 7Eh): what a terminal whose glyphs of those are the characters themselves
// gets for them. False otherwise (`chars` then holds nothing of use). Four
// cells a 64-bit step, without a branch on the cells.
bool plainRow(const Cell* cells, int cols, char* chars) {
  if constexpr (std::endian::native != std::endian::little) return false;
  constexpr std::uint64_t lanes = 0x0001000100010001ULL;
  const std::uint64_t attrs = std::uint64_t{cells[0].attr} * lanes;
  std::uint64_t odd = 0;  // any bit: a cell of another attribute, or not printable ASCII
  int i = 0;
  for (; i + 4 <= cols; i += 4) {
    std::uint64_t x = 0;
    std::memcpy(&x, cells + i, sizeof x);
    const std::uint64_t ch = x & (0xFF * lanes);
    // Bit 8 of each lane: the character is 20h or more, or 7Fh or more.
    const std::uint64_t atLeastBlank = (ch + 0xE0 * lanes) & (0x100 * lanes);
    const std::uint64_t pastTilde = (ch + 0x81 * lanes) & (0x100 * lanes);
    odd |= ((x >> 8 & (0xFF * lanes)) ^ attrs) | (atLeastBlank ^ (0x100 * lanes)) | pastTilde;
    const std::uint64_t pairs = (ch | (ch >> 8)) & 0x0000FFFF0000FFFFULL;
    const auto four = static_cast<std::uint32_t>(pairs | (pairs >> 16));
    std::memcpy(chars + i, &four, sizeof four);
  }
  for (; i < cols; ++i) {
    const Cell c = cells[i];
    odd |= static_cast<std::uint64_t>(c.attr != cells[0].attr || c.ch < 0x20 || c.ch > 0x7E);
    chars[i] = static_cast<char>(c.ch);
  }
  return odd == 0;
}

char* putText(char* p, const std::string& s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

char* putMove(char* p, int row, int col) {
  *p++ = '\x1b';
  *p++ = '[';
  p = putNumber(p, row);
  *p++ = ';';
  p = putNumber(p, col);
  *p++ = 'H';
  return p;
}

// The changed cells of one run of at most 64 cells: the first and how many,
// taken out of `changed`.
struct Run {
  int first, length;
};
Run nextRun(std::uint64_t& changed) {
  const int first = __builtin_ctzll(changed);
  const std::uint64_t from = changed >> first;
  const int length = ~from == 0 ? 64 - first : __builtin_ctzll(~from);
  changed = first + length >= 64 ? 0 : changed & (~std::uint64_t{0} << (first + length));
  return {first, length};
}

constexpr std::size_t kRunSlack = 16;  // what a run's copy may write past its end

}  // namespace

// The same bytes as moveTo, setAttr and the glyph cell by cell, put straight
// into a buffer big enough for the whole row: a page of new listings is
// most of what a search sends, and the string's own appends cost more than
// the bytes. The changed cells are taken a run at a time (64 cells a mask):
// a run needs at most one cursor move, at its start. A row of one attribute
// and printable ASCII (a listing) then copies each run's characters as they
// are, 16 bytes a copy; any other row goes cell by cell.
void TerminalRenderer::appendChangedCells(std::string& out, int row, const Cell* now, Cell* shown, int cols) {
  const auto width = static_cast<std::size_t>(cols);
  scratch_.resize(std::max(scratch_.size(), width * cellMost_ + kRunSlack));
  rowChars_.resize(std::max(rowChars_.size(), width + kRunSlack));
  char* const start = scratch_.data();
  char* p = start;
  int curRow = curRow_, curCol = curCol_, curAttr = curAttr_;
  const bool plain = asciiIsItself_ && plainRow(now, cols, rowChars_.data());
  for (int base = 0; base < cols; base += 64) {
    std::uint64_t changed = changedCells(now + base, shown + base, std::min(64, cols - base));
    while (changed != 0) {
      const Run run = nextRun(changed);
      const int c = base + 1 + run.first;  // the run's first column
      if (row != curRow || c != curCol) {
        p = putMove(p, row, c);
        curRow = row;
      }
      if (plain) {
        if (curAttr != now[0].attr) {
          p = putText(p, sgrs_[now[0].attr]);
          curAttr = now[0].attr;
        }
        const char* chars = rowChars_.data() + (c - 1);
        if (run.length <= static_cast<int>(kRunSlack))
          std::memcpy(p, chars, kRunSlack);
        else
          std::memcpy(p, chars, static_cast<std::size_t>(run.length));
        p += run.length;
      } else {
        for (const Cell *cell = now + (c - 1), *end = cell + run.length; cell != end; ++cell) {
          if (curAttr != cell->attr) {
            p = putText(p, sgrs_[cell->attr]);
            curAttr = cell->attr;
          }
          if (const char one = oneByteGlyphs_[cell->ch]; one != 0)
            *p++ = one;
          else
            p = putText(p, glyphs_[cell->ch]);
        }
      }
      // Past the last column the terminal's own cursor is in doubt.
      curCol = c + run.length <= cols ? c + run.length : -1;
    }
  }
  // The cells not changed are the same already.
  std::memcpy(shown, now, width * sizeof(Cell));
  curRow_ = curRow;
  curCol_ = curCol;
  curAttr_ = curAttr;
  out.append(start, static_cast<std::size_t>(p - start));
}

std::string TerminalRenderer::update(const TextScreen& screen) {
  std::string out;
  out.reserve(kUpdateReserve);
  const int rows = screen.rows(), cols = screen.cols();
  const bool full = shown_.empty() || shownRows_ != rows || shownCols_ != cols;
  if (full) {
    shown_.assign(static_cast<std::size_t>(rows * cols), Cell{});
    shownRows_ = rows;
    shownCols_ = cols;
    curAttr_ = -1;
    out += "\x1b[0m\x1b[H\x1b[2J";
    curRow_ = curCol_ = 1;
    cursorVisible_ = -1;
  }
  const int drawRows = termRows_ > 0 ? std::min(rows, termRows_) : rows;
  const int drawCols = termCols_ > 0 ? std::min(cols, termCols_) : cols;
  bool hidden = false;
  // Rows the screen has not written since it was last shown are as shown.
  const int firstRow = full ? 1 : std::max(1, screen.changedTop());
  const int lastRow = full ? drawRows : std::min(drawRows, screen.changedBottom());
  for (int r = firstRow; r <= lastRow; ++r) {
    const Cell* row = screen.rowData(r);
    Cell* shownRow = shown_.data() + static_cast<std::size_t>((r - 1) * cols);
    if (!full) {
      // A row as shown (a rule, a blank row) is passed over at once.
      static_assert(sizeof(Cell) == 2, "cells compared as bytes");
      if (std::memcmp(row, shownRow, static_cast<std::size_t>(drawCols) * sizeof(Cell)) != 0)
        appendChangedCells(out, r, row, shownRow, drawCols);
      continue;
    }
    for (int c = 1; c <= drawCols; ++c) {
      const Cell now = row[c - 1];
      shownRow[c - 1] = now;
      if (!hidden) {
        // Keep the cursor out of sight while it runs over the screen.
        out += "\x1b[?25l";
        hidden = true;
        cursorVisible_ = 0;
      }
      moveTo(out, r, c);
      setAttr(out, now.attr);
      const std::string& glyph = glyphs_[now.ch];
      if (glyph.size() == 1)
        out.push_back(glyph[0]);
      else
        out += glyph;
      // Past the last column the terminal's own cursor is in doubt.
      curCol_ = c + 1 <= drawCols ? c + 1 : -1;
    }
  }
  if (screen.cursorVisible()) {
    moveTo(out, std::min(screen.cursorRow(), drawRows), std::min(screen.cursorCol(), drawCols));
    if (options_.cursorShapes && cursorTall_ != (screen.cursorTall() ? 1 : 0)) {
      // A block for the insert cursor, the terminal's own shape otherwise.
      out += screen.cursorTall() ? "\x1b[2 q" : "\x1b[0 q";
      cursorTall_ = screen.cursorTall() ? 1 : 0;
    }
    if (cursorVisible_ != 1) out += "\x1b[?25h";
    cursorVisible_ = 1;
  } else if (cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  return out;
}

void TerminalRenderer::noteSize(const TextScreen& screen) {
  if (cutRows_ != 0 || termRows_ == 0) return;
  if (termRows_ >= screen.rows() && termCols_ >= screen.cols()) return;
  cutTermRows_ = termRows_;
  cutTermCols_ = termCols_;
  cutRows_ = screen.rows();
  cutCols_ = screen.cols();
}

std::string TerminalRenderer::sizeNote() const {
  if (cutRows_ == 0) return {};
  std::string hidden;
  int count = 0;  // rows and columns not shown
  if (cutTermRows_ < cutRows_) {
    hidden = span("row", cutTermRows_ + 1, cutRows_);
    count += cutRows_ - cutTermRows_;
  }
  if (cutTermCols_ < cutCols_) {
    hidden += (hidden.empty() ? "" : " and ") + span("column", cutTermCols_ + 1, cutCols_);
    count += cutCols_ - cutTermCols_;
  }
  return "The " + std::to_string(cutTermCols_) + " x " + std::to_string(cutTermRows_) +
         " terminal was too small: " + hidden + " of the screen " + (count == 1 ? "was" : "were") + " not shown.";
}

void TerminalRenderer::send(const std::string& bytes) {
  if (fd_ < 0 || gone_ || bytes.empty()) return;
  if (!writeAll(fd_, bytes)) gone_ = true;
}

void TerminalRenderer::present(const TextScreen& screen) {
  if (gone_) return;
  querySize();
  noteSize(screen);
  send(update(screen));
}

void TerminalRenderer::bell() { send("\a"); }

}  // namespace platform

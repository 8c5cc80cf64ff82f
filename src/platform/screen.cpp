#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Four cells at a time from one 64-bit pattern: the compiler's own fill of
// the two-byte cells rebuilt its pattern through the stack on every pass,
// and the stall of each store made scrolling the costliest step of a line.
void setCells(Cell* from, Cell* to, Cell c) {
  static_assert(sizeof(Cell) == 2);
  std::uint16_t pair = 0;
  std::memcpy(&pair, &c, sizeof pair);
  const std::uint64_t four = pair * 0x0001000100010001ULL;
  const auto n = static_cast<std::size_t>(to - from);
  auto* out = reinterpret_cast<unsigned char*>(from);
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(out + 2 * i, &four, sizeof four);
  for (; i < n; ++i) from[i] = c;
}

}  // namespace

TextScreen::TextScreen(int rows, int cols)
    : rows_(std::max(1, rows)), cols_(std::max(1, cols)), cells_(static_cast<std::size_t>(rows_ * cols_)) {
  resetRowOrder();
  touch(1, rows_);
}

void TextScreen::setRows(int rows) {
  rows_ = std::max(1, rows);
  cells_.assign(static_cast<std::size_t>(rows_ * cols_), Cell{});
  resetRowOrder();
  cursorRow_ = std::min(cursorRow_, rows_);
  touch(1, rows_);
}

void TextScreen::resetRowOrder() {
  rowAt_.resize(static_cast<std::size_t>(rows_));
  for (int r = 0; r < rows_; ++r) rowAt_[static_cast<std::size_t>(r)] = r;
}

void TextScreen::write(int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > rows_ || col > cols_) return;
  touch(row, row);
  // What lies left of column 1 is dropped, what lies past the row's end too.
  const std::size_t skip = col < 1 ? static_cast<std::size_t>(1 - col) : 0;
  if (skip >= text.size()) return;
  const int first = std::max(col, 1);
  const std::size_t n = std::min(text.size() - skip, static_cast<std::size_t>(cols_ - first + 1));
  Cell* out = rowCells(row) + (first - 1);
  const char* in = text.data() + skip;
  for (std::size_t i = 0; i < n; ++i) {
    out[i].ch = static_cast<std::uint8_t>(in[i]);
    out[i].attr = attr;
  }
}

void TextScreen::fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, rows_);
  right = std::min(right, cols_);
  touch(top, bottom);
  if (left > right) return;
  for (int r = top; r <= bottom; ++r) setCells(rowCells(r) + (left - 1), rowCells(r) + right, Cell{ch, attr});
}

void TextScreen::scrollUp(int top, int bottom, int lines, std::uint8_t fillAttr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom || lines < 1) return;
  int height = bottom - top + 1;
  lines = std::min(lines, height);
  touch(top, bottom);
  // The rows change places, as a scroll of the listing window happens once
  // a line: the cells stay where they are.
  const auto rowIndex = [this](int r) { return rowAt_.begin() + (r - 1); };
  std::rotate(rowIndex(top), rowIndex(top + lines), rowIndex(bottom + 1));
  for (int r = bottom - lines + 1; r <= bottom; ++r) setCells(rowCells(r), rowCells(r) + cols_, Cell{' ', fillAttr});
}

Cell TextScreen::cell(int row, int col) const {
  if (!valid(row, col)) return Cell{};
  return rowCells(row)[col - 1];
}

void TextScreen::setCell(int row, int col, Cell c) {
  if (!valid(row, col)) return;
  touch(row, row);
  rowCells(row)[col - 1] = c;
}

void TextScreen::setCursor(int row, int col) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorCol_ = std::clamp(col, 1, cols_);
}

TextScreen::Snapshot TextScreen::save() const {
  Snapshot s{rows_, cols_, {}, cursorRow_, cursorCol_, cursorVisible_, cursorTall_};
  s.cells.reserve(cells_.size());
  for (int r = 1; r <= rows_; ++r) s.cells.insert(s.cells.end(), rowCells(r), rowCells(r) + cols_);
  return s;
}

void TextScreen::restore(const Snapshot& s) {
  if (s.rows != rows_ || s.cols != cols_ || s.cells.size() != cells_.size()) return;
  cells_ = s.cells;
  resetRowOrder();
  touch(1, rows_);
  cursorRow_ = s.cursorRow;
  cursorCol_ = s.cursorCol;
  cursorVisible_ = s.cursorVisible;
  cursorTall_ = s.cursorTall;
}

std::string TextScreen::rowText(int row) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  for (int c = 1; c <= cols_; ++c) out.push_back(static_cast<char>(cell(row, c).ch));
  return out;
}

std::string TextScreen::rowAttrs(int row) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  for (int c = 1; c <= cols_; ++c) out.push_back(static_cast<char>(cell(row, c).attr));
  return out;
}

std::string TextScreen::rowTrimmed(int row) const {
  std::string t = rowText(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void TextScreen::flush() {
  if (renderer_ == nullptr) return;
  renderer_->present(*this);
  changedTop_ = rows_ + 1;
  changedBottom_ = 0;
}

void TextScreen::bell() {
  ++bells_;
  if (renderer_ != nullptr) renderer_->bell();
}

}  // namespace platform

#include "platform/screen.h"

#include <algorithm>

namespace platform {

TextScreen::TextScreen(int rows, int cols)
    : rows_(std::max(1, rows)), cols_(std::max(1, cols)), cells_(static_cast<std::size_t>(rows_ * cols_)) {
  touch(1, rows_);
}

void TextScreen::setRows(int rows) {
  rows_ = std::max(1, rows);
  cells_.assign(static_cast<std::size_t>(rows_ * cols_), Cell{});
  cursorRow_ = std::min(cursorRow_, rows_);
  touch(1, rows_);
}

void TextScreen::write(int row, int col, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > rows_ || col > cols_) return;
  touch(row, row);
  for (unsigned char c : text) {
    if (col > cols_) break;
    if (col >= 1) cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)] = Cell{c, attr};
    ++col;
  }
}

void TextScreen::fill(int top, int left, int bottom, int right, std::uint8_t ch, std::uint8_t attr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, rows_);
  right = std::min(right, cols_);
  touch(top, bottom);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) cells_[static_cast<std::size_t>((r - 1) * cols_ + c - 1)] = Cell{ch, attr};
}

void TextScreen::scrollUp(int top, int bottom, int lines, std::uint8_t fillAttr) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom || lines < 1) return;
  int height = bottom - top + 1;
  lines = std::min(lines, height);
  touch(top, bottom);
  auto rowBegin = [&](int r) { return cells_.begin() + (r - 1) * cols_; };
  std::copy(rowBegin(top + lines), rowBegin(bottom + 1), rowBegin(top));
  std::fill(rowBegin(bottom - lines + 1), rowBegin(bottom + 1), Cell{' ', fillAttr});
}

Cell TextScreen::cell(int row, int col) const {
  if (!valid(row, col)) return Cell{};
  return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)];
}

void TextScreen::setCell(int row, int col, Cell c) {
  if (!valid(row, col)) return;
  touch(row, row);
  cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)] = c;
}

void TextScreen::setCursor(int row, int col) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorCol_ = std::clamp(col, 1, cols_);
}

TextScreen::Snapshot TextScreen::save() const {
  return Snapshot{rows_, cols_, cells_, cursorRow_, cursorCol_, cursorVisible_, cursorTall_};
}

void TextScreen::restore(const Snapshot& s) {
  if (s.rows != rows_ || s.cols != cols_ || s.cells.size() != cells_.size()) return;
  cells_ = s.cells;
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

// The sysop's view of an ANSI screen file: the bytes go through a terminal
// emulator (libvterm) that draws into a cell grid of the window rows 1-24,
// and the grid is copied into the local text screen. So the sysop sees the
// art as the caller does, and no byte of the file reaches the sysop's
// terminal as a control sequence.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/screen.h"

struct VTerm;
struct VTermScreen;

namespace door {

class AnsiLocalRenderer {
 public:
  static constexpr int kRows = 24;

  explicit AnsiLocalRenderer(platform::TextScreen& screen);
  ~AnsiLocalRenderer();
  AnsiLocalRenderer(const AnsiLocalRenderer&) = delete;
  AnsiLocalRenderer& operator=(const AnsiLocalRenderer&) = delete;

  // Writes CP437 bytes with their ANSI sequences at the local screen's
  // cursor and copies the result to rows 1-24 of the screen.
  void write(std::string_view bytes);
  // Scrolls rows 1..bottom up one row, on the emulator and the screen.
  void scrollUp(int bottom);
 private:
  // Takes over the screen's rows 1-24 when something else has written
  // there since the last copy; the emulator's cursor and colour are kept.
  void syncFromScreen();
  void copyToScreen();
  void feed(std::string_view utf8);

  platform::TextScreen& screen_;
  VTerm* vt_ = nullptr;
  VTermScreen* vtScreen_ = nullptr;
  std::vector<platform::Cell> lastCopy_;  // rows 1-24 as last copied
};

// The emulator (libvterm 0.1) writes past its parameter array, and breaks
// its heap, on a control sequence with more than 16 parameters; it is
// given no more than this many separators in one.
inline constexpr std::size_t kMaxCsiSeparators = 15;

// CP437 bytes as the emulator takes them: the glyph of every byte, except
// ESC, BS, TAB, LF and CR, which keep their meaning, and BEL, which is
// dropped (the local screen does not ring for a file). A control sequence
// keeps its first 16 parameters; the ones after them are dropped.
std::string ansiBytesToUtf8(std::string_view bytes);

}  // namespace door

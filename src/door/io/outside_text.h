// Text that comes from outside the door (the list's lines, the month's news
// and text files, names found on disk or in an archive) is shown to the
// caller, never obeyed: its control bytes would reach the caller's terminal
// as cursor moves, screen clears, title or clipboard writes. Such text goes
// out with every control byte replaced by a stand-in. The sysop's own
// screens are not outside text: their escape sequences are the sysop's.
#pragma once

#include <string>
#include <string_view>

namespace door {

// What the caller gets in place of a control byte: plain ASCII, the same on
// a CP437 and on a UTF-8 line, and seen as a mark rather than as a blank.
inline constexpr char kControlStandIn = '.';

// C0 (0..31) and DEL. Bytes 128..255 are CP437 letters and lines (a UTF-8
// line sends them as their glyphs), so they stay.
constexpr bool isControlByte(unsigned char c) { return c < 32 || c == 127; }

// Appends `text` to `out` with every control byte replaced by the stand-in.
void appendOutsideText(std::string& out, std::string_view text);
// `text` with every control byte replaced by the stand-in.
std::string outsideText(std::string_view text);
// Appends `text` as outside text when `outside`, as it stands otherwise.
inline void appendShownText(std::string& out, std::string_view text, bool outside) {
  if (outside)
    appendOutsideText(out, text);
  else
    out.append(text);
}

}  // namespace door

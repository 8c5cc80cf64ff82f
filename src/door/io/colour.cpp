#include "door/io/colour.h"

#include <charconv>
#include <string>
#include <system_error>

#include "door/session/door.h"

namespace door {

namespace {

void appendNumber(std::string& out, int n) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  if (ec == std::errc()) out.append(digits, end);
}

}  // namespace

void buildColour(Door& door) {
  CallerSession& s = door.session;
  // Colour fields can come from text-file codes; keep them on the table.
  const int fg = s.fgColour & 7;
  const int bg = s.bgColour & 7;

  int f = fg + (s.bright ? 8 : 0) + (s.blink ? 16 : 0);
  s.localAttr = static_cast<std::uint8_t>((s.blink ? 128 : 0) + 16 * bg + f % 16);

  // Built in place: the prefix keeps its room from line to line.
  std::string& p = s.colourPrefix;
  p.clear();
  if (!s.local) {
    p += door.ctl.esc;
    p += '[';
    p += s.bright ? '1' : '0';
    p += ";3";
    appendNumber(p, door.ansiColours[static_cast<std::size_t>(fg)]);
    p += ";4";
    appendNumber(p, door.ansiColours[static_cast<std::size_t>(bg)]);
    if (s.blink) p += ";5";
    p += 'm';
  }

  s.lastColour = CallerSession::Colour{fg, bg, s.bright};
  s.fgColour = 7;
  s.bright = false;
  s.bgColour = 0;
  s.blink = false;
}

}  // namespace door

#include "door/io/colour.h"

#include <string>

#include "door/session/door.h"

namespace door {

void buildColour(Door& door) {
  CallerSession& s = door.session;
  // Colour fields can come from text-file codes; keep them on the table.
  const int fg = s.fgColour & 7;
  const int bg = s.bgColour & 7;

  int f = fg + (s.bright ? 8 : 0) + (s.blink ? 16 : 0);
  s.localAttr = static_cast<std::uint8_t>((s.blink ? 128 : 0) + 16 * bg + f % 16);

  if (s.local) {
    s.colourPrefix.clear();
  } else {
    std::string p = door.ctl.esc;
    p += '[';
    p += s.bright ? '1' : '0';
    p += ";3";
    p += std::to_string(door.ansiColours[static_cast<std::size_t>(fg)]);
    p += ";4";
    p += std::to_string(door.ansiColours[static_cast<std::size_t>(bg)]);
    if (s.blink) p += ";5";
    p += 'm';
    s.colourPrefix = std::move(p);
  }

  s.lastColour = CallerSession::Colour{fg, bg, s.bright};
  s.fgColour = 7;
  s.bright = false;
  s.bgColour = 0;
  s.blink = false;
}

}  // namespace door

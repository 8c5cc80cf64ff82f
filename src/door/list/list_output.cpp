#include "door/list/list_output.h"

#include "door/io/output_channel.h"
#include "door/session/door.h"

namespace door {

void printColoured(Door& door, std::string text, int fg, bool bright, CallerSession::LineEnd end) {
  CallerSession& s = door.session;
  s.lineText = std::move(text);
  s.fgColour = fg;
  s.bright = bright;
  s.lineEnd = end;
  printLine(door);
}

void printError(Door& door, std::string text, bool bell) {
  printBlankLine(door);
  door.session.beepNext = bell;
  printColoured(door, std::move(text), colour::Red, true);
}

}  // namespace door

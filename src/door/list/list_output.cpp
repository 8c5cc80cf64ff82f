#include "door/list/list_output.h"

#include "door/io/output_channel.h"
#include "door/session/door.h"

namespace door {

void printError(Door& door, std::string text, bool bell) {
  printBlankLine(door);
  door.session.beepNext = bell;
  // The messages name files found on disk.
  door.session.outsideText = true;
  printColoured(door, std::move(text), colour::Red, true);
}

}  // namespace door

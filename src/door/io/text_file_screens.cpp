#include "door/io/text_file_screens.h"

#include "door/io/ansi_file.h"
#include "door/io/paging.h"
#include "door/io/text_file.h"
#include "door/session/door.h"

namespace door {

bool showTextScreen(Door& door, const std::string& name) {
  findTextFile(door, name);
  if (!door.session.textFound) return false;
  if (door.session.ansiFile)
    showAnsiFile(door);
  else
    showTextFile(door);
  return true;
}

void showHello(Door& door) {
  if (showTextScreen(door, "HELLO")) pressEnter(door);
}

void installTextScreenHooks(DoorHooks& hooks) {
  hooks.showTextScreen = [](Door& d, const std::string& name) { return showTextScreen(d, name); };
  hooks.showHello = [](Door& d) { showHello(d); };
}

}  // namespace door

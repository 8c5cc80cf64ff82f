#include "door/download/download_hooks.h"

#include <memory>

#include "door/download/download_command.h"
#include "door/download/protocol_table.h"
#include "door/session/door.h"
#include "door/session/main_menu.h"

namespace door {

std::shared_ptr<DownloadState> installDownloadHooks(Door& door, ListState& list) {
  auto state = std::make_shared<DownloadState>();
  DoorHooks& h = door.hooks;
  h.loadProtocols = [state](Door& d) { return loadProtocols(d, *state); };
  h.commands[kDownloadCommand] = [state, &list](Door& d) { downloadCommand(d, *state, list); };
  return state;
}

}  // namespace door

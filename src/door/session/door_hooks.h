// Steps of the start-up sequence and menu commands that other areas of the
// door carry out. main() wires them; an unset step does nothing, so the
// session runs (and is testable) before every area exists.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace door {

struct Door;

struct DoorHooks {
  using Step = std::function<void(Door&)>;
  using Check = std::function<bool(Door&)>;

  // "/L": the maintenance menu; returns when the sysop starts a local test
  // session (door.session.testMode set, door.configPath chosen).
  Step maintenanceMenu;
  // "/REG": personalise the offline searcher.
  Step personalise;
  // Opens door.line for a session with a caller; unset: openCallerLine.
  Step openCallerLine;
  // Loads PROTOCOL.DAT; false turns the download option off for the session.
  Check loadProtocols;
  // List start-up, first half: archives and the newest list found.
  Step listDiscovery;
  // HELLO screen followed by the Enter pause.
  Step showHello;
  // List start-up, second half: extraction, acceptance, information files.
  Step listTakeUp;
  // Last list step: the archive name when downloads are off.
  Step listFinish;
  // Shows a text screen by name ("MENU", "HELP"); false when it is missing.
  std::function<bool(Door&, const std::string&)> showTextScreen;
  // Whether D has a file to offer: a list archive was found, or the
  // last search found listings for the caller to take home.
  Check downloadOffered;
  // Forgets the previous search's state at the top of every menu pass.
  Step clearSearchState;
  // "Press (Enter) to continue".
  Step pressEnter;
  // Menu commands by number 1..17 (index 0 unused); the loop itself handles
  // "MENU", the checks before D, and Q.
  std::array<Step, 18> commands{};
};

}  // namespace door

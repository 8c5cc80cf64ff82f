#include "door/list/list_hooks.h"

#include "door/io/paging.h"
#include "door/list/list_startup.h"
#include "door/list/search_commands.h"
#include "door/list/search_results.h"
#include "door/session/door.h"

namespace door {

void installListHooks(Door& door, ListState& state) {
  DoorHooks& h = door.hooks;
  h.listDiscovery = [&state](Door& d) { discoverList(d, state); };
  h.listTakeUp = [&state](Door& d) { takeUpList(d, state); };
  h.listFinish = [&state](Door& d) { finishListStartup(d, state); };
  h.downloadOffered = [&state](Door&) { return !state.downloads.listArchive.missing || state.results.ready; };
  h.pressEnter = [](Door& d) { pressEnter(d); };
  // Back at the menu: no display is paging or running non-stop, and the
  // result header is gone.
  h.clearSearchState = [&state](Door& d) {
    CallerSession& s = d.session;
    s.pagingOn = false;
    s.nonStop = false;
    s.displayAborted = false;
    s.pageContinued = false;
    s.moreHelpShown = false;
    s.resultHeaderOn = false;
    s.progressLineOn = false;
    state.dotsActive = false;
  };

  // Menu commands 1 to 7 are A, S, T, N, M, B and F. A command handed over
  // at start-up runs once.
  const SearchCommand order[] = {SearchCommand::Area,       SearchCommand::State, SearchCommand::Text,
                                 SearchCommand::NewChanged, SearchCommand::Modem, SearchCommand::Brand,
                                 SearchCommand::Fast};
  for (std::size_t i = 0; i < 7; ++i) {
    const SearchCommand cmd = order[i];
    h.commands[i + 1] = [&state, cmd](Door& d) {
      runSearchCommand(d, state, cmd, d.session.argument, d.session.stackedCommandRun);
    };
  }
  h.commands[12] = [](Door& d) { toggleExpert(d); };
  h.commands[13] = [](Door& d) { toggleGraphics(d); };
}

}  // namespace door

#include "door/session/main_menu.h"

#include <cstring>

#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/io/page_length.h"
#include "door/session/door.h"
#include "door/session/minutes_left.h"
#include "door/session/session_end.h"
#include "platform/files.h"

namespace door {

namespace {
void printError(Door& door, const std::string& text) { printColoured(door, text, 4, true); }

void pressEnter(Door& door) {
  if (door.hooks.pressEnter) door.hooks.pressEnter(door);
}

// Shows a text screen; a missing hook counts as shown, so a door without
// the text screens runs quietly.
bool showScreen(Door& door, const std::string& name) {
  return door.hooks.showTextScreen ? door.hooks.showTextScreen(door, name) : true;
}

void runHook(Door& door, int command) {
  if (command >= 1 && command <= 17 && door.hooks.commands[static_cast<std::size_t>(command)]) {
    door.hooks.commands[static_cast<std::size_t>(command)](door);
  }
}

void downloadCommand(Door& door) {
  CallerSession& s = door.session;
  const DoorConfig& c = door.config;
  if (s.securityLevel < c.downloadSecurity || c.downloadEnabled == 0) {
    printBlankLine(door);
    s.beepNext = true;
    printError(door, "The (D) command is not available");
    return;
  }
  if (door.hooks.listArchiveFound && !door.hooks.listArchiveFound(door)) {
    printBlankLine(door);
    s.beepNext = true;
    s.outsideText = true;  // the directory comes from NOVRADEX.CNF
    printError(door, "Download ZIP not found in " + c.downloadDirectory);
    s.displayCancelled = true;
    s.menuShown = true;
    return;
  }
  runHook(door, kDownloadCommand);
}

// Reads entries until one names a command. Returns the command, or 0 when
// a chat at the prompt asks for the loop to start over.
int promptForCommand(Door& door, bool& stackedTaken) {
  CallerSession& s = door.session;
  int misses = 0;
  for (;;) {
    std::string entry;
    bool fromStack = false;
    if (!s.stackedCommand.empty()) {
      entry = s.stackedCommand;
      fromStack = true;
    } else {
      s.lineText = menuPrompt(door);
      s.fgColour = 6;
      s.bright = true;
      s.lineEnd = NoNewlineReset;
      printLine(door);
      s.hotKeys = kCommandHotKeys;
      s.maxInput = kPromptMaxInput;
      s.atPrompt = true;
      inputLine(door);
      s.atPrompt = false;
      s.hotKeys.clear();
      if (s.restartMenu) {
        s.restartMenu = false;
        return 0;
      }
      entry = s.inputText;
    }

    MenuEntry e = parseMenuEntry(entry);
    if (e.command != 0) {
      s.argument = e.argument;
      stackedTaken = fromStack;
      if (fromStack) s.stackedCommand.clear();
      return e.command;
    }
    if (!entry.empty()) {
      printBlankLine(door);
      printError(door, "Invalid Entry! Please try again, " + s.firstName + " ...");
      printBlankLine(door);
      if (fromStack) {
        s.stackedCommand.clear();
        pressEnter(door);
        return kMenuCommand;
      }
    }
    if (++misses >= kMaxMisses) {
      printBlankLine(door);
      printError(door, "Excessive Command Line Errors!");
      endSession(door);
    }
  }
}
}  // namespace

std::string menuPrompt(const Door& door) {
  return "(" + std::to_string(door.session.minutesLeft) + " min. left) " + door.texts.shortTitle +
         " Command? ";
}

MenuEntry parseMenuEntry(const std::string& entryIn) {
  MenuEntry e;
  std::string entry = entryIn;
  if (entry == "MENU") {
    e.command = kMenuCommand;
    return e;
  }
  if (entry.size() >= 3 && (entry[1] == ';' || entry[1] == ' ')) {
    e.argument = entry.substr(2);
    entry.resize(1);
  }
  if (entry.empty()) return e;
  const char* found = std::strstr(kCommandLetters, entry.c_str());
  if (found) e.command = static_cast<int>(found - kCommandLetters) + 1;
  if (e.command == 0) e.argument.clear();
  return e;
}

void dispatchCommand(Door& door, int command) {
  CallerSession& s = door.session;
  switch (command) {
    case kMenuCommand:
      if (!showScreen(door, "MENU")) {
        printBlankLine(door);
        printError(door, "MENU file was not found!");
        printBlankLine(door);
      }
      s.menuShown = true;
      break;
    case 10:
    case 11:  // H and ?
      s.displayCancelled = false;
      if (showScreen(door, "HELP")) {
        if (door.hooks.showTextScreen && !s.expertMode && !s.displayCancelled) pressEnter(door);
      } else {
        reportFileError(door, door.programDirectory + "HELP", platform::fileerr::kNotFound);
        s.menuShown = true;
      }
      break;
    case kDownloadCommand: downloadCommand(door); break;
    case kQuitCommand: break;
    default: runHook(door, command); break;
  }
}

void mainMenuLoop(Door& door) {
  CallerSession& s = door.session;
  bool previousWasMenu = false;
  for (;;) {
    updateMinutesLeft(door);
    s.argument.clear();
    if (door.hooks.clearSearchState) door.hooks.clearSearchState(door);
    s.pageLength = callerPageLength(door);
    s.localAttr = 7;
    s.eraseOnEnter = false;

    if (!s.expertMode && !s.menuShown) {
      if (!showScreen(door, "MENU")) {
        reportFileError(door, door.programDirectory + "MENU", platform::fileerr::kNotFound);
      }
    } else if (!previousWasMenu) {
      printBlankLine(door);
    }
    s.menuShown = false;

    bool stackedTaken = false;
    int command = promptForCommand(door, stackedTaken);
    if (command == 0) {  // chat at the prompt: start the pass again
      previousWasMenu = false;
      continue;
    }
    // The stacked command knows while it runs that it is the only one.
    if (stackedTaken) s.stackedCommandRun = true;
    dispatchCommand(door, command);
    previousWasMenu = command == kMenuCommand;
    // A search that refuses the handed-over answer clears the mark, which
    // turns the pass into the normal loop.
    if (command == kQuitCommand || (stackedTaken && s.stackedCommandRun)) endSession(door);
  }
}

}  // namespace door

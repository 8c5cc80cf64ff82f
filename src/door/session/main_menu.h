// The main menu loop: the MENU screen, the command prompt with the minutes
// left, and the dispatch of one-letter commands.
#pragma once

#include <string>

namespace door {

struct Door;

// Letters in command-number order (position 1 = A ... 17 = Q).
inline constexpr const char* kCommandLetters = "ASTNMBFIEH?XCDRWQ";
// The same letters as the prompt's accepted first keys.
inline constexpr const char* kCommandHotKeys = "ASTNMBFIEHX?CDRWQ";
inline constexpr int kMenuCommand = -1;
inline constexpr int kQuitCommand = 17;
inline constexpr int kDownloadCommand = 14;
inline constexpr int kMaxMisses = 15;
inline constexpr int kPromptMaxInput = 22;

// "(" + minutes + " min. left) " + short title + " Command? ".
std::string menuPrompt(const Door& door);

// An entry as the loop reads it: the command number (0 when the entry names
// none, -1 for "MENU") and the argument after "X;" or "X ".
struct MenuEntry {
  int command = 0;
  std::string argument;
};
MenuEntry parseMenuEntry(const std::string& entry);

// The caller may use D: downloads on and security enough.
bool downloadAllowed(const Door& door);
// D's answer when there is nothing to send: no list archive in the
// download directory and no search results.
void nothingToDownload(Door& door);

// Runs one command by its number.
void dispatchCommand(Door& door, int command);

[[noreturn]] void mainMenuLoop(Door& door);

}  // namespace door

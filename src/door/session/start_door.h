// The program's entry: the command line, the program and system
// directories, and the usage text for a bad command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace door {

struct Door;

// A word of the command line and the whole argument it lies in.
struct TailWord {
  std::string text;
  std::string argument;
};
// The words of the arguments, in order: an argument that names an existing
// file or directory is one word, blanks and all; any other is split at
// blanks, as the words of a DOS command tail were. Nothing is cut: Linux
// paths are longer than the 64 characters a DOS tail held.
std::vector<TailWord> tailWords(const std::vector<std::string>& args);
// The upper-cased text the word switches (NOCALLER, NOLPT, NOBEEP) are
// searched in: every word but those that name existing paths, so that a
// directory called "nobeep" switches nothing.
std::string commandTailOf(const std::vector<TailWord>& words);
// Whether the word carries a slash switch ("/L", "/REG"), in any case: the
// switch as the word itself, or ending a word whose argument names no
// existing file or directory. On Linux the switches also end and begin
// path components ("/srv/bbs/l", "/usr/local"), which are never switches.
bool isSwitchWord(const TailWord& word, std::string_view sw);
bool hasSwitch(const std::vector<TailWord>& words, std::string_view sw);
// Words 1 to 3 of the command line.
std::vector<std::string> commandWords(const std::vector<TailWord>& words);
// The directory part of the program's path, its separator kept.
std::string programDirectoryOf(const std::string& programPath);
// Word 1 as a path: a bare name is looked for in the program directory.
std::string configPathFor(const std::string& word1, const std::string& programDirectory);

// Takes the command line, checks it and runs the session. Never returns.
[[noreturn]] void startDoor(Door& door, const std::vector<std::string>& args);
// The usage text on standard output, a 5-second pause that a local key
// cuts short, and the end of the program.
[[noreturn]] void showUsage(Door& door);
// Waits `ticks` clock ticks (18.2 a second) or until a local key is
// pressed: time for the sysop to read a message before the program ends.
void pauseForSysop(Door& door, std::uint32_t ticks);

}  // namespace door

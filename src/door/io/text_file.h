// The door's text screens: finding a screen by name in the program
// directory, and showing a macro file (colour codes "@Xbf", text macros,
// chaining lines) to the caller and the sysop, paged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class File;
}

namespace door {

struct Door;

// Looks for NAME + "G" (graphics mode only), NAME, then NAME + ".HLP" in the
// program directory. Sets textPath and textFound, and ansiFile for a "G"
// file with an escape character in its first 1024 bytes.
void findTextFile(Door& door, const std::string& name);

// Where the chaining lines of a display may lead. The sysop's own screens
// may name any file. A display that starts in a file that came with the
// month's list (its news and text files, NOVRA.INF and NOVRA.SYM made from
// it) may name only screens of the program directory, by their bare names
// (isScreenChainName), so that a list cannot show a caller a file of the
// host or of the door. The rule holds
// for the whole display: the list directory may be the program directory,
// so a bare name can lead to another of the list's files. Such a display
// is the list's text throughout: the caller gets its control bytes as
// stand-ins (door/io/outside_text.h), its colour codes as our sequences.
enum class ChainReach { AnyPath, ProgramDirectory };

// Shows the macro file at textPath (a bare name is taken from the program
// directory), paged; a line starting with "%" continues with the file it
// names. An unreadable file, or a chained name beyond `reach`, is reported
// as a file error and ends the display.
void showTextFile(Door& door, ChainReach reach = ChainReach::AnyPath);

// The file a screen or chaining line names: a name with a drive or a
// directory separator as it stands, any other name in the program directory.
std::string screenFilePath(const Door& door, std::string_view name);

// A name with no drive and no directory part (HELP2, not C:\X, ..\X or
// ..): a screen of the program directory.
bool isBareScreenName(std::string_view name);

// Where a display of the list's text may chain: a bare name that is a
// screen (no extension, as HELP2, or NAME.HLP). The door's working files
// beside its screens (NOVRADEX.CNF, NOVRADEX.LOG with every caller's name,
// PROTOCOL.DAT, the results files) are no screens, so a list cannot show
// them to a caller.
bool isScreenChainName(std::string_view name);

// Opens a screen file for reading. Only regular files are opened, so that a
// name that leads to a device or a pipe cannot hold the display.
int openScreenFile(platform::File& file, const std::string& path);

// The chained name of a chaining line ("%HELP2" gives "HELP2"): the rest of
// the line trimmed of blanks and upper-cased.
std::string chainedName(std::string_view line);

// A display follows at most this many chaining lines, so that screens that
// chain to each other cannot hold the door in a loop.
inline constexpr int kMaxChainedFiles = 32;

// Shows session.textPath and the screens it chains to: each file is opened
// (a failure reported), paging starts afresh, and `showOne` shows it,
// answering whether it ended in a chaining line (which set textPath).
void showChainedScreens(Door& door, const std::function<bool(platform::File&)>& showOne,
                        ChainReach reach = ChainReach::AnyPath);

}  // namespace door

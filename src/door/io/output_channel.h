// Every line the door shows goes out here: to the caller over the line and,
// as an echo, to the sysop's local screen. A caller sets lineText (and, for
// a coloured line, the colour fields and lineEnd) and calls printLine or
// sendLine; colours fall back to light grey on black after every line.
#pragma once

#include <string_view>

#include "door/session/caller_session.h"

namespace platform {
class CallerLine;
}

namespace door {

struct Door;

using LineEnd = CallerSession::LineEnd;
inline constexpr LineEnd Newline = CallerSession::Newline;
inline constexpr LineEnd NoNewline = CallerSession::NoNewline;
inline constexpr LineEnd NoNewlineReset = CallerSession::NoNewlineReset;

// The caller's line, or null when nothing is to be sent or read remotely.
platform::CallerLine* remoteLine(Door& door);

// Checks the session clock and the carrier, echoes, rings a pending bell
// (before the text), sends the line and runs the between-lines check.
// Leaves lineEnd at Newline.
void printLine(Door& door);
// Sets the text, colour and line end of the next line and prints it.
void printColoured(Door& door, std::string text, int fg, bool bright,
                   CallerSession::LineEnd end = CallerSession::Newline);
void printBlankLine(Door& door);

// A line of pieces in their own colours (a listing, the result header),
// printed as printLine prints a line: the checks once, each piece echoed as
// it is added, and the whole line, CR LF and all, sent in one write by
// endPieces, which then runs the between-lines check once.
void beginPieces(Door& door);
void addPiece(Door& door, std::string_view text, int fg, bool bright);
void endPieces(Door& door);

// For prompts: sends first, then echoes; no time check, bell or paging, and
// lineEnd is left for the caller to reset.
void sendLine(Door& door);
void sendBlankLine(Door& door);

// Erases the line the cursor is on, on both screens.
void eraseLine(Door& door);
// Clears the caller's screen and the local output window.
void clearScreen(Door& door);

// The time-limit test of every output and input pass: refreshes the minutes
// left and hands over to timeLimitExceeded once the end time is reached.
void checkSessionTime(Door& door);

}  // namespace door

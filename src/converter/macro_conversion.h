// The three rewrites of the shipped text screens: @X colour codes to
// Wildcat 3.x macros, to nothing (plain ASCII), or to ANSI sequences.
// Pure functions over bytes; any input is accepted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace converter {

enum class MacroKind { Wildcat, Plain, Ansi };

// "@X" + hh becomes "@" + hh + "@" in place; a code cut short by the end
// of the line is left as it is.
std::string toWildcat(std::string_view line);
// Every "@X" and the (up to) two characters after it removed.
std::string toPlain(std::string_view line);
// The six codes the screens use for their colours become ANSI sequences;
// every other "@X" code stays.
std::string toAnsi(std::string_view line);

// The first line of an ANSI screen with its start sequence: HELLO, AREA2
// and AREA3 get a colour in front; the others lose their 5-character
// leading code to a colour, a screen clear and the text colour.
std::string withAnsiStart(std::string_view screenName, std::string_view firstLine);

// The lines of a text: each ends at a CR, and the byte after the CR is
// taken as its LF and skipped. Text after the last CR is not a line.
std::vector<std::string_view> splitCrLines(std::string_view text);

// A whole screen file converted: every line rewritten and ended by CR LF.
std::string convertScreen(std::string_view text, MacroKind kind, std::string_view screenName);

}  // namespace converter

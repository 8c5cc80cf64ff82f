// Small text rules shared by the configuration and drop-file readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace door {

// The number at the start of a text: leading blanks skipped, an optional
// minus sign, then decimal digits up to the first other character; "&H"
// followed by hexadecimal digits is read in base 16. No digits gives 0.
// The result saturates at the 32-bit range.
std::int32_t numericValue(std::string_view text);
// The same, limited to the 16-bit range of the fields that hold it.
std::int16_t numericValue16(std::string_view text);

std::string trimBlanks(std::string_view text);
std::string upperCase(std::string_view text);
// Each run of letters starts upper-case and goes on lower-case ("JOHN" ->
// "John", "O'BRIEN" -> "O'Brien").
std::string recaseName(std::string_view text);
// The text before the first blank, all of it when there is none.
std::string firstWord(std::string_view text);

// Lines of a text drop file: a line ends at a CR, and the next one begins
// two bytes later; a lone LF also ends a line. A last line without a line
// end is not read. At most `maxLines` lines are returned.
std::vector<std::string> dropFileLines(std::string_view bytes, std::size_t maxLines);

// Lines as the configuration reader takes them: the bytes before the next
// CR (or lone LF), the LF after a CR skipped, an end-of-file mark (1Ah) at
// the end of a line dropped. A last line without a line end is read.
std::vector<std::string> configLines(std::string_view bytes, std::size_t maxLines);

// Line n (from 1) of a list of lines, empty when there is none.
std::string lineAt(const std::vector<std::string>& lines, std::size_t n);

// Decimal text of a number with at least `width` digits, leading zeros.
std::string zeroPadded(long value, int width);

}  // namespace door

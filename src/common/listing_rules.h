// The rules both programs apply to NOVRA list lines and to the codes a
// caller types: the value of a line's first three characters, the listing
// tests, the fixed columns of a listing, and the forms of area, state,
// modem and brand codes.
#pragma once

#include <cstddef>
#include <string_view>

namespace common {

// Columns of a listing line, counted from 1.
namespace listcol {
inline constexpr std::size_t kArea = 1;      // 1-3
inline constexpr std::size_t kAreaLen = 3;
inline constexpr std::size_t kState = 14;    // 14-15
inline constexpr std::size_t kStateLen = 2;
inline constexpr std::size_t kCity = 21;
inline constexpr std::size_t kSysop = 30;    // 30-45
inline constexpr std::size_t kBrand = 46;
inline constexpr std::size_t kModem = 52;    // 52-54
inline constexpr std::size_t kModemLen = 3;
inline constexpr std::size_t kMark = 58;
inline constexpr std::size_t kName = 59;     // 59 to the end
}  // namespace listcol

// The value of a text read as a decimal number: leading blanks skipped, an
// optional sign, then digits up to the first other character; no digits
// give 0. "212-555-1234" gives 212, "PHONE" 0, "2O5" 2.
long decimalValue(std::string_view text);

// The value of a line's first three characters.
long listingValue(std::string_view line);
// The door's listing test: value 201 to 919. Three digits, as listings
// begin, are read at once; anything else the long way.
bool isDoorListingSlowly(std::string_view line);
inline bool isDoorListing(std::string_view line) {
  if (line.size() >= 3) {
    const unsigned d0 = static_cast<unsigned char>(line[0]) - '0';
    const unsigned d1 = static_cast<unsigned char>(line[1]) - '0';
    const unsigned d2 = static_cast<unsigned char>(line[2]) - '0';
    if (d0 <= 9 && d1 <= 9 && d2 <= 9) {
      const unsigned v = d0 * 100 + d1 * 10 + d2;
      return v >= 201 && v <= 919;
    }
  }
  return isDoorListingSlowly(line);
}
// LOKNOVR's looser candidate test: value above 200, no upper limit.
bool isSearcherCandidate(std::string_view line);

// An area code as typed (already upper case): three characters whose value
// is 800 or 900, or is 201 to 919 with its last two characters giving 1 to
// 19 but not 11.
bool isAreaCodeInput(std::string_view code);
// A state code as typed: exactly two letters A to Z.
bool isStateInput(std::string_view code);
// A modem or brand code as typed: one letter A to Z.
bool isCodeLetter(char c);

// The character at a column (from 1), or '\0' when the line is shorter.
inline char columnChar(std::string_view line, std::size_t column) {
  return column >= 1 && column <= line.size() ? line[column - 1] : '\0';
}
// Up to `length` characters from a column (fewer when the line is shorter).
inline std::string_view columns(std::string_view line, std::size_t column, std::size_t length) {
  if (column < 1 || column > line.size()) return {};
  return line.substr(column - 1, length);
}

// Field tests of a listing line (here, as the scans run them on every line).
inline bool areaEquals(std::string_view line, std::string_view code) {  // columns 1-3
  return columns(line, listcol::kArea, listcol::kAreaLen) == code;
}
inline bool stateEquals(std::string_view line, std::string_view code) {  // columns 14-15
  return columns(line, listcol::kState, listcol::kStateLen) == code;
}
// Whether two bytes are equal, without a compare a compiler turns into a
// branch: their difference less one has its top bit set only where the
// difference is 0. For the listing tests, whose outcome follows the
// letters in the list, which a branch would miss on.
inline unsigned sameByte(unsigned char a, unsigned char b) { return (static_cast<unsigned>(a ^ b) - 1) >> 31; }
// Column 46 holds the letter; for R a blank or "$" also belongs to it
// (the two differ in one bit only).
inline bool brandMatches(std::string_view line, char letter) {
  const char c = columnChar(line, listcol::kBrand);
  if (c == '\0') return false;
  const auto b = static_cast<unsigned char>(c), l = static_cast<unsigned char>(letter);
  return sameByte(b, l) | (sameByte(l, 'R') & sameByte(b | 0x04, '$'));
}
// The bytes of column 46 that brandMatches takes for a letter (a NUL among
// them never matches: see columnChar).
std::string_view brandBytes(char letter);
// Columns 52-54 contain the letter (a NUL is no letter: a short line's
// missing columns read as NUL elsewhere).
inline bool modemMatches(std::string_view line, char letter) {
  static_assert(listcol::kModemLen == 3);
  // Three compares in place where the line has the three columns: a find()
  // is a library call, and the modem search makes this test on every line.
  if (letter != '\0' && line.size() >= listcol::kModem + 2) {
    // Without a branch on which of them holds it.
    const auto* p = reinterpret_cast<const unsigned char*>(line.data() + listcol::kModem - 1);
    const auto l = static_cast<unsigned char>(letter);
    return sameByte(p[0], l) | sameByte(p[1], l) | sameByte(p[2], l);
  }
  return letter != '\0' && columns(line, listcol::kModem, listcol::kModemLen).find(letter) != std::string_view::npos;
}
// Column 58 holds "*" or "@".
inline bool isNewOrChanged(std::string_view line) {
  const char c = columnChar(line, listcol::kMark);
  return c == '*' || c == '@';
}

}  // namespace common

// Writes a realistic NOVRA list in the list's fixed columns: a preamble, the
// "PHONE" column header, listings grouped by area code in ascending order
// (with a few non-listing lines among them) and a symbols section that
// starts with a rule line and ends with the "E N D" line. The same options
// always give the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace listgen {

struct ListOptions {
  std::uint64_t listings = 1000;
  std::uint64_t seed = 1;
  // When non-zero, the number of listings is chosen so that the list comes
  // near this many bytes (listings is then ignored).
  std::uint64_t approxBytes = 0;
};

struct ListStats {
  std::uint64_t listings = 0;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

// Receives the list in pieces, in order (one area-code group at a time), so
// that lists of hundreds of megabytes never sit in memory.
using Sink = std::function<void(std::string_view)>;

ListStats writeList(const ListOptions& options, const Sink& sink);
std::string makeList(const ListOptions& options);

// One listing line for a board, as the generator lays it out; exposed so
// tests can build lists of their own around known listings.
struct Board {
  std::string phone;   // "212-555-1212"
  std::string state;   // "NY"
  std::string city;    // up to 8 characters
  std::string sysop;   // up to 15 characters
  char brand = 'P';    // column 46
  std::string speed;   // 4 characters, "14.4"
  std::string modems;  // up to 3 letters, columns 52-54
  int nodes = 1;
  char mark = ' ';     // column 58
  std::string nameAndFeatures;
};
std::string listingLine(const Board& board);

}  // namespace listgen

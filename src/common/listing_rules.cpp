#include "common/listing_rules.h"

#include <array>

namespace common {

long decimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 100000000L) value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

long listingValue(std::string_view line) { return decimalValue(line.substr(0, 3)); }

bool isDoorListingSlowly(std::string_view line) {
  long v = listingValue(line);
  return v >= 201 && v <= 919;
}

bool isSearcherCandidate(std::string_view line) { return listingValue(line) > 200; }

bool isAreaCodeInput(std::string_view code) {
  if (code.size() != 3) return false;
  long v = decimalValue(code);
  if (v == 800 || v == 900) return true;
  long tail = decimalValue(code.substr(1));
  return v >= 201 && v <= 919 && tail >= 1 && tail <= 19 && tail != 11;
}

bool isCodeLetter(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view brandBytes(char letter) {
  // Every byte once, so that the view of any one of them outlives the call.
  static const auto bytes = [] {
    std::array<char, 256> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i);
    return all;
  }();
  if (letter == 'R') return "R $";
  return {&bytes[static_cast<unsigned char>(letter)], 1};
}

bool isStateInput(std::string_view code) {
  return code.size() == 2 && isCodeLetter(code[0]) && isCodeLetter(code[1]);
}

}  // namespace common

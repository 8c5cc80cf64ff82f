/*
 * Works out the page length anew from the session and the line at each call and stores nothing, so
 * a changed window size counts from the next call.
 */
#include "door/io/page_length.h"

#include <algorithm>

#include "door/session/door.h"

namespace door {

int pageLengthForRows(int rows) {
  if (rows <= 0) return kStandardPageLength;
  return std::clamp(rows - 2, kMinPageLength, kMaxPageLength);
}

std::optional<int> parseRowsSetting(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return 0;
  if (text.size() == 4) {
    std::string_view a = "auto";
    // Setting bit 0x20 folds ASCII capitals, so "AUTO" matches too.
    if (std::equal(text.begin(), text.end(), a.begin(), [](char x, char y) { return (x | 0x20) == y; })) return 0;
  }
  // At most four digits keeps n within 9999, so the sum below cannot overflow.
  if (text.size() > 4) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // A typed "0" is refused because a result of 0 already means auto.
  if (n == 0) return std::nullopt;
  return n;
}

int callerPageLength(const Door& door) {
  const CallerSession& s = door.session;
  if (s.local || !door.line) return kStandardPageLength;
  if (s.rowsByHand > 0) return pageLengthForRows(s.rowsByHand);
  if (const int told = door.line->terminalRows(); told > 0) return pageLengthForRows(told);
  // Rows still at 0 here give the standard 23.
  return pageLengthForRows(s.probedRows);
}

}  // namespace door

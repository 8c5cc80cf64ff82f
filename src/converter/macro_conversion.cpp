#include "converter/macro_conversion.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace converter {

namespace {

constexpr std::string_view kCode = "@X";
constexpr std::size_t kCodeLength = 4;  // "@X" and two digits
constexpr char kEsc = '\x1b';

std::string esc(std::string_view rest) {
  std::string s(1, kEsc);
  s += rest;
  return s;
}

// The ANSI sequence for one of the six screen colours; nothing for any
// other code. `digits` are the two characters after "@X".
std::optional<std::string_view> ansiFor(std::string_view digits) {
  static const std::array<std::pair<std::string_view, std::string>, 6> kTable = {{
      {"1E", esc("[33;44m")},
      {"1F", esc("[37;44m")},
      {"9E", esc("[33;44m")},
      {"0E", esc("[40m")},
      {"70", esc("[30;47m")},
      {"7F", esc("[37;47m")},
  }};
  for (const auto& [code, sequence] : kTable)
    if (code == digits) return sequence;
  return std::nullopt;
}

}  // namespace

std::string toWildcat(std::string_view line) {
  std::string out(line);
  std::size_t pos = out.find(kCode);
  while (pos != std::string::npos) {
    if (pos + kCodeLength > out.size()) break;
    // "@X1F" -> "@1F@": the digits move one place left, the line keeps its length.
    out[pos + 1] = out[pos + 2];
    out[pos + 2] = out[pos + 3];
    out[pos + 3] = '@';
    pos = out.find(kCode, pos + kCodeLength);
  }
  return out;
}

// Both rewrites copy the line once from left to right: neither a removed
// code nor an ANSI sequence (ESC ... "m") can join its neighbours into a
// new "@X", so one pass gives what replacing each code in turn would, in
// time linear in the line.
std::string toPlain(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t at = 0;
  for (std::size_t pos = line.find(kCode); pos != std::string_view::npos; pos = line.find(kCode, at)) {
    out.append(line, at, pos - at);
    at = std::min(line.size(), pos + kCodeLength);
  }
  out.append(line, at);
  return out;
}

std::string toAnsi(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 2);
  std::size_t at = 0;
  for (std::size_t pos = line.find(kCode); pos != std::string_view::npos;) {
    const auto sequence = pos + kCodeLength <= line.size() ? ansiFor(line.substr(pos + 2, 2)) : std::nullopt;
    if (!sequence) {
      pos = line.find(kCode, pos + 1);
      continue;
    }
    out.append(line, at, pos - at);
    out += *sequence;
    at = pos + kCodeLength;
    pos = line.find(kCode, at);
  }
  out.append(line, at);
  return out;
}

std::string withAnsiStart(std::string_view screenName, std::string_view firstLine) {
  const std::string textColour = esc("[0;1;33;40m");
  if (screenName == "HELLO" || screenName == "AREA2" || screenName == "AREA3")
    return textColour + std::string(firstLine);
  constexpr std::size_t kLeadingCode = 5;
  // The clear homes the cursor too: today's terminals, unlike ANSI.SYS,
  // leave it where it was on ESC [2J.
  std::string out = esc("[40m") + esc("[2J") + esc("[H") + textColour;
  if (firstLine.size() > kLeadingCode) out += firstLine.substr(kLeadingCode);
  return out;
}

std::vector<std::string_view> splitCrLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t cr = text.find('\r', start);
    if (cr == std::string_view::npos) break;
    lines.push_back(text.substr(start, cr - start));
    start = cr + 2;
  }
  return lines;
}

std::string convertScreen(std::string_view text, MacroKind kind, std::string_view screenName) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  bool first = true;
  for (std::string_view line : splitCrLines(text)) {
    switch (kind) {
      case MacroKind::Wildcat:
        out += toWildcat(line);
        break;
      case MacroKind::Plain:
        out += toPlain(line);
        break;
      case MacroKind::Ansi:
        out += first ? toAnsi(withAnsiStart(screenName, line)) : toAnsi(line);
        break;
    }
    out += "\r\n";
    first = false;
  }
  return out;
}

}  // namespace converter

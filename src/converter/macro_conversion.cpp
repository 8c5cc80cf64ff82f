#include "converter/macro_conversion.h"

#include <array>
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

// Replaces every occurrence of `from`, each search going on right behind
// the text put in its place.
void replaceAll(std::string& line, std::string_view from, std::string_view to) {
  std::size_t pos = line.find(from);
  while (pos != std::string::npos) {
    line.replace(pos, from.size(), to);
    pos = line.find(from, pos + to.size());
  }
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

std::string toPlain(std::string_view line) {
  std::string out(line);
  std::size_t pos = out.find(kCode);
  while (pos != std::string::npos) {
    out.erase(pos, kCodeLength);
    pos = out.find(kCode, pos);
  }
  return out;
}

std::string toAnsi(std::string_view line) {
  static const std::array<std::pair<std::string_view, std::string>, 6> kTable = {{
      {"@X1E", esc("[33;44m")},
      {"@X1F", esc("[37;44m")},
      {"@X9E", esc("[33;44m")},
      {"@X0E", esc("[40m")},
      {"@X70", esc("[30;47m")},
      {"@X7F", esc("[37;47m")},
  }};
  std::string out(line);
  for (const auto& [code, sequence] : kTable) replaceAll(out, code, sequence);
  return out;
}

std::string withAnsiStart(std::string_view screenName, std::string_view firstLine) {
  const std::string textColour = esc("[0;1;33;40m");
  if (screenName == "HELLO" || screenName == "AREA2" || screenName == "AREA3")
    return textColour + std::string(firstLine);
  constexpr std::size_t kLeadingCode = 5;
  std::string out = esc("[40m") + esc("[2J") + textColour;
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

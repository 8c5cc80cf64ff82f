#include "door/session/text_fields.h"

#include <algorithm>
#include <limits>

namespace door {

namespace {
bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char toUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::int32_t numericValue(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i + 1 < text.size() && text[i] == '&' && (text[i + 1] == 'H' || text[i + 1] == 'h')) {
    std::int64_t v = 0;
    for (i += 2; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
      v = std::min<std::int64_t>(v * 16 + hexDigit(text[i]), kMax + 1);
    }
    return static_cast<std::int32_t>(std::min(v, kMax));
  }
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), kMax + 1);
  }
  if (negative) v = -v;
  return static_cast<std::int32_t>(std::clamp(v, kMin, kMax));
}

std::int16_t numericValue16(std::string_view text) {
  std::int32_t v = numericValue(text);
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

std::string trimBlanks(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toUpper(c);
  return out;
}

std::string recaseName(std::string_view text) {
  std::string out(text);
  bool inRun = false;
  for (char& c : out) {
    if (isLetter(static_cast<unsigned char>(c))) {
      c = inRun ? toLower(c) : toUpper(c);
      inRun = true;
    } else {
      inRun = false;
    }
  }
  return out;
}

std::string firstWord(std::string_view text) {
  std::size_t blank = text.find(' ');
  return std::string(blank == std::string_view::npos ? text : text.substr(0, blank));
}

std::vector<std::string> dropFileLines(std::string_view bytes, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && lines.size() < maxLines) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) break;  // no line end: not read
    lines.emplace_back(bytes.substr(pos, end - pos));
    pos = end + (bytes[end] == '\r' ? 2 : 1);
  }
  return lines;
}

std::vector<std::string> configLines(std::string_view bytes, std::size_t maxLines) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && lines.size() < maxLines) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    std::size_t next;
    if (end == std::string_view::npos) {
      end = bytes.size();
      next = end;
    } else {
      next = end + 1;
      if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    }
    std::string line(bytes.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\x1a') line.pop_back();
    lines.push_back(std::move(line));
    pos = next;
  }
  return lines;
}

std::string lineAt(const std::vector<std::string>& lines, std::size_t n) {
  if (n < 1 || n > lines.size()) return {};
  return lines[n - 1];
}

std::string zeroPadded(long value, int width) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return digits;
}

}  // namespace door

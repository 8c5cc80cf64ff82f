// convert-bench: the three rewrites of NOVR-XLT over screens made of one
// very long line thick with colour codes, at several sizes. Time per MB
// stays flat when the rewrites are linear. Not a test: `make bench` runs it.
//
//   convert-bench [--sizes 2M,20M]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/macro_conversion.h"

namespace {

using Clock = std::chrono::steady_clock;

// "2M", "512K", "100" in bytes; 0 for anything else.
std::size_t parseSize(const std::string& text) {
  char* end = nullptr;
  const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  const std::string unit(end);
  if (unit.empty()) return n;
  if (unit == "K") return n << 10;
  if (unit == "M") return n << 20;
  if (unit == "G") return n << 30;
  return 0;
}

std::vector<std::size_t> parseSizes(const std::string& list) {
  std::vector<std::size_t> out;
  std::size_t at = 0;
  while (at <= list.size()) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    if (std::size_t n = parseSize(list.substr(at, comma - at))) out.push_back(n);
    at = comma + 1;
  }
  return out;
}

// One line of about `bytes`: text, the six screen colours and a code the
// ANSI pass keeps, then CR LF.
std::string longLineScreen(std::size_t bytes) {
  static const char* const kUnit = "@X1Eab@X1Fcd@X9E@X0Eef@X70@X7Fgh@X0C";
  std::string text;
  text.reserve(bytes + 64);
  while (text.size() < bytes) text += kUnit;
  return text + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string sizes = "2M,20M";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--sizes") sizes = argv[i + 1];
  const auto list = parseSizes(sizes);
  if (list.empty()) {
    std::fprintf(stderr, "usage: convert-bench [--sizes 2M,20M]\n");
    return 2;
  }
  const struct {
    const char* name;
    converter::MacroKind kind;
  } kinds[] = {{"wildcat", converter::MacroKind::Wildcat},
               {"plain", converter::MacroKind::Plain},
               {"ansi", converter::MacroKind::Ansi}};
  std::printf("%-8s %12s %10s %10s\n", "kind", "line bytes", "seconds", "ms per MB");
  for (std::size_t bytes : list) {
    const std::string screen = longLineScreen(bytes);
    for (const auto& k : kinds) {
      const auto start = Clock::now();
      const std::string out = converter::convertScreen(screen, k.kind, "MENU");
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const double mb = static_cast<double>(screen.size()) / (1 << 20);
      std::printf("%-8s %12zu %10.4f %10.2f%s\n", k.name, screen.size(), seconds, seconds * 1000 / mb,
                  out.empty() ? " (no output)" : "");
    }
  }
  return 0;
}

// make-novra-list: writes a generated NOVRA list to standard output or a file.
//   make-novra-list [--listings N] [--seed S] [--bytes N] [--output FILE]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listgen/list_generator.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "make-novra-list: %s\n"
               "usage: make-novra-list [--listings N] [--seed S] [--bytes N] [--output FILE]\n",
               why);
  return 2;
}

bool number(const char* text, std::uint64_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (errno || *end || text[0] == '-') return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  listgen::ListOptions options;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--listings" || arg == "--seed" || arg == "--bytes") {
      std::uint64_t v = 0;
      if (!number(value, v)) return usage(("bad value for " + arg).c_str());
      if (arg == "--listings") options.listings = v;
      else if (arg == "--seed") options.seed = v;
      else options.approxBytes = v;
      ++i;
    } else if (arg == "--output") {
      if (!value) return usage("--output needs a file name");
      output = value;
      ++i;
    } else if (arg == "--help" || arg == "-h") {
      usage("writes a generated NOVRA list");
      return 0;
    } else {
      return usage(("unknown argument " + arg).c_str());
    }
  }

  std::FILE* out = output ? std::fopen(output, "wb") : stdout;
  if (!out) {
    std::fprintf(stderr, "make-novra-list: cannot create %s: %s\n", output, std::strerror(errno));
    return 1;
  }
  bool failed = false;
  listgen::writeList(options, [&](std::string_view piece) {
    if (!failed && std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) failed = true;
  });
  if (std::fflush(out) != 0) failed = true;
  if (output && std::fclose(out) != 0) failed = true;
  if (failed) {
    std::fprintf(stderr, "make-novra-list: write failed: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

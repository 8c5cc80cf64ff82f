#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace novra_fuzz {

namespace {
std::string gScratch;

void removeScratch() {
  std::error_code ec;
  if (!gScratch.empty()) std::filesystem::remove_all(gScratch, ec);
}
}  // namespace

const std::string& scratchDir() {
  if (gScratch.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "novra-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make the scratch directory");
    gScratch = pattern;
    std::atexit(removeScratch);
  }
  return gScratch;
}

std::string writeScratch(std::string_view name, std::string_view bytes) {
  std::string path = scratchDir() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write a scratch file");
  return path;
}

void putScreenFile(std::string_view name, std::string_view bytes, bool present) {
  if (present) {
    writeScratch(name, bytes);
  } else {
    std::error_code ec;
    std::filesystem::remove(scratchDir() + "/" + std::string(name), ec);
  }
}

void fail(const char* what) {
  std::fprintf(stderr, "harness check failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace novra_fuzz

// list-search-bench: every kind of search of the door over generated lists
// of several sizes, output to a null sink, next to grep -c -F (-i for the
// text search) on the same file, with throughput, bytes read and peak
// memory of each run. Not a test: `make bench` runs it.
//
//   list-search-bench [--sizes 1M,100M,1G] [--dir DIR] [--keep]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/block_reader.h"
#include "common/listing_rules.h"
#include "door/list/list_scan.h"
#include "listgen/list_generator.h"
#include "platform/files.h"

namespace {

using Clock = std::chrono::steady_clock;

class NullSink final : public door::ScanSink {
 public:
  void addDot() override {}
  void removeDot() override {}
  void newProgressLine(bool) override {}
  bool showListing(std::string_view) override { return true; }
};

// Counts the bytes a search reads from the list.
class CountingSource final : public common::ByteSource {
 public:
  explicit CountingSource(common::ByteSource& inner) : inner_(inner) {}
  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override {
    int e = inner_.readAt(offset, buf, n, got);
    bytes += got;
    return e;
  }
  std::uint64_t bytes = 0;

 private:
  common::ByteSource& inner_;
};

struct Kind {
  const char* name;
  door::SearchRequest request;
  std::string grepArgs;  // what grep looks for, the same key
};

struct Result {
  double seconds = 0;
  std::uint64_t bytesRead = 0;
  int found = 0;
  long peakKb = 0;
};

std::uint64_t parseSize(const std::string& s) {
  std::uint64_t v = std::strtoull(s.c_str(), nullptr, 10);
  char unit = s.empty() ? ' ' : s.back();
  if (unit == 'K' || unit == 'k') v <<= 10;
  if (unit == 'M' || unit == 'm') v <<= 20;
  if (unit == 'G' || unit == 'g') v <<= 30;
  return v;
}

std::string trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// A listing from the middle of the list supplies the keys, so that the area
// search has half the list before its group.
std::string middleListing(const std::string& path, std::uint64_t size) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(size / 2));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (common::isDoorListing(line) && line.size() > 60) return line;
  }
  return {};
}

// Runs one search in a child process, so that its peak memory is its own.
Result runSearch(const std::string& path, const door::SearchRequest& request) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    Result r;
    platform::File file;
    if (file.open(path, platform::File::Mode::Read) == 0) {
      common::FileByteSource source(file);
      CountingSource counting(source);
      common::ReadAheadSource ahead(counting);
      common::BlockReader reader(ahead, file.size(), common::kDoorBlockSize);
      NullSink sink;
      auto start = Clock::now();
      door::ScanOutcome out = door::scanList(reader, request, sink, {});
      r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      r.bytesRead = counting.bytes;
      r.found = out.count;
    }
    if (::write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  Result r;
  if (::read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  r.peakKb = usage.ru_maxrss;
  return r;
}

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// grep's time for the same file, and its peak memory. Its count goes to a
// file: with its output on /dev/null GNU grep stops at the first match.
Result runGrep(const std::string& path, const std::string& args) {
  Result r;
  auto start = Clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    std::string cmd = "exec grep -c " + args + " " + shellQuoted(path) + " >" + shellQuoted(path + ".count");
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakKb = usage.ru_maxrss;
  return r;
}

door::SearchRequest request(door::SearchScope scope, std::string key, door::SearchFilter filter,
                            std::string value) {
  door::SearchRequest r;
  r.scope = scope;
  r.key = std::move(key);
  r.filter = filter;
  r.filterValue = std::move(value);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes = {"1M", "100M", "1G"};
  std::string dir = (std::filesystem::temp_directory_path() / "novra-bench").string();
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--sizes" && i + 1 < argc) {
      sizes.clear();
      std::string list = argv[++i];
      for (std::size_t from = 0; from <= list.size();) {
        std::size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        if (comma > from) sizes.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    } else if (a == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::fprintf(stderr, "usage: list-search-bench [--sizes 1M,100M,1G] [--dir DIR] [--keep]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(dir);

  std::printf("%-6s %-12s %10s %10s %8s %10s %8s %8s %9s\n", "size", "search", "MB/s", "grep MB/s", "ratio",
              "read", "found", "peak KB", "grep KB");
  for (const std::string& sizeText : sizes) {
    const std::uint64_t approx = parseSize(sizeText);
    const std::string path = dir + "/NOVRA" + sizeText + ".LST";
    if (!std::filesystem::exists(path)) {
      std::ofstream out(path, std::ios::binary);
      listgen::ListOptions options;
      options.approxBytes = approx;
      options.seed = 1992;
      listgen::writeList(options, [&out](std::string_view piece) { out.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
    }
    const std::uint64_t size = std::filesystem::file_size(path);
    const std::string line = middleListing(path, size);
    if (line.empty()) {
      std::fprintf(stderr, "no listing found in %s\n", path.c_str());
      return 1;
    }
    const std::string area = line.substr(0, 3);
    const std::string state = line.substr(13, 2);
    const std::string city = trimmed(line.substr(20, 9));
    std::string text = city;
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    std::string lowerText = city;
    for (char& c : lowerText) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);

    using S = door::SearchScope;
    using F = door::SearchFilter;
    const std::vector<Kind> kinds = {
        {"area", request(S::AreaCode, area, F::None, ""), "-F " + shellQuoted(area)},
        {"state", request(S::State, state, F::None, ""), "-F " + shellQuoted(state)},
        {"text", request(S::EntireList, "", F::Text, text), "-F -i " + shellQuoted(lowerText)},
        {"new/changed", request(S::EntireList, "", F::NewChanged, ""), "-F '*'"},
        {"modem", request(S::EntireList, "", F::Modem, "H"), "-F H"},
        {"brand", request(S::EntireList, "", F::Brand, "R"), "-F R"},
    };
    for (const Kind& k : kinds) {
      const Result ours = runSearch(path, k.request);
      const Result grep = runGrep(path, k.grepArgs);
      const double mb = static_cast<double>(size) / (1024.0 * 1024.0);
      const double ourRate = ours.seconds > 0 ? mb / ours.seconds : 0;
      const double grepRate = grep.seconds > 0 ? mb / grep.seconds : 0;
      std::printf("%-6s %-12s %10.0f %10.0f %8.2f %9.0f%% %8d %8ld %9ld\n", sizeText.c_str(), k.name, ourRate,
                  grepRate, grepRate > 0 ? ourRate / grepRate : 0.0,
                  100.0 * static_cast<double>(ours.bytesRead) / static_cast<double>(size), ours.found, ours.peakKb,
                  grep.peakKb);
    }
    std::filesystem::remove(path + ".count");
    if (!keep) std::filesystem::remove(path);
  }
  std::printf("ratio: our throughput over grep's on the same file; read: share of the list read.\n");
  return 0;
}

// list-search-bench: every kind of search of the door over generated lists
// of several sizes, output to a null sink, and LOKNOVR's text search drawn
// on a screen whose renderer writes to /dev/null, next to grep -c -F (-i
// for the text searches) on the same file, with throughput, bytes read and
// peak memory of each run, and a ROW line per ratio for
// scripts/bench-table.sh. The counts of every search are checked against
// the searches written plainly; a difference fails the run. Not a test:
// `make bench` runs it.
//
//   list-search-bench [--sizes 1M,100M,1G] [--dir DIR] [--keep] [--only KIND] [--runs N]
//
// --only runs one kind of search (area, state, text, new/changed, modem,
// brand or LOKNOVR), for a quicker loop on it; --runs takes the best of N
// runs instead of three.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>

#include "common/block_reader.h"
#include "door/list/bench/bench_support.h"
#include "common/edit_field.h"
#include "common/listing_rules.h"
#include "door/list/list_scan.h"
#include "door/list/scan_reference.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/terminal_renderer.h"
#include "searcher/list_search.h"
#include "searcher/search_reference.h"
#include "searcher/search_request.h"

namespace {

using Clock = std::chrono::steady_clock;

// The best of three runs (--runs), for us and for grep alike: a shared
// machine's noise only ever adds time.
int runsEach = 3;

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
  double goal;           // the ratio to reach
};

// Answers every More prompt with Y, so a search runs to the end of the list.
class AlwaysYes final : public platform::Keyboard {
 public:
  int poll() override { return 'y'; }
};

struct Result {
  double seconds = 0;
  std::uint64_t bytesRead = 0;
  int found = 0;
  long peakKb = 0;
};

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

enum class Way { Door, DoorPlainly, Loknovr, LoknovrPlainly };

// One search over the list: the door's scan or LOKNOVR's, fast or plain.
int searchOnce(Way way, common::BlockReader& reader, const door::SearchRequest& doorRequest,
               const searcher::SearchRequest& loknovrRequest) {
  bench::NullSink sink;
  switch (way) {
    case Way::Door: return door::scanList(reader, doorRequest, sink, {}).count;
    case Way::DoorPlainly: return door::scanListPlainly(reader, doorRequest, sink, {}).count;
    case Way::Loknovr: {
      // The real search on a real renderer: dots, listings, pages.
      platform::TextScreen screen(25, 80);
      const int devNull = ::open("/dev/null", O_WRONLY);
      platform::TerminalRenderer renderer(devNull, platform::TerminalOptions{});
      screen.setRenderer(&renderer);
      AlwaysYes keys;
      platform::VirtualClock clock(platform::CalendarDate{1992, 12, 21}, 0);
      common::KeyInput in{screen, keys, clock, {}};
      searcher::SearchScreen results{in, searcher::styleFor(true), searcher::layoutFor(25), "LOKNOVR"};
      int row = 0;
      searcher::runSearch(results, reader, loknovrRequest, row);
      ::close(devNull);
      // The count, from the same blocks again (outside the time taken).
      return -1;
    }
    case Way::LoknovrPlainly: {
      int count = 0;
      searcher::eachMatchPlainly(reader, loknovrRequest, [&count](std::string_view) { ++count; });
      return count;
    }
  }
  return 0;
}

int loknovrCount(common::BlockReader& reader, const searcher::SearchRequest& request) {
  int count = 0;
  reader.rewind();
  while (reader.next())
    searcher::eachMatch(request, reader.text(), [&count](std::string_view) {
      ++count;
      return true;
    });
  return count;
}

// Runs one search in a child process, so that its peak memory is its own.
Result runSearchOnce(const std::string& path, Way way, const door::SearchRequest& doorRequest,
                     const searcher::SearchRequest& loknovrRequest) {
  return bench::inChild<Result>([&] {
    Result r;
    platform::File file;
    if (file.open(path, platform::File::Mode::Read) == 0) {
      const bool loknovr = way == Way::Loknovr || way == Way::LoknovrPlainly;
      common::FileByteSource source(file);
      CountingSource counting(source);
      common::ReadAheadSource ahead(counting);
      const bool plain = way == Way::DoorPlainly || way == Way::LoknovrPlainly;
      common::ByteSource& from = plain ? static_cast<common::ByteSource&>(counting) : ahead;
      common::BlockReader reader(from, file.size(), loknovr ? common::kSearcherBlockSize : common::kDoorBlockSize);
      auto start = Clock::now();
      r.found = searchOnce(way, reader, doorRequest, loknovrRequest);
      r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
      r.bytesRead = counting.bytes;
      if (r.found < 0) r.found = loknovrCount(reader, loknovrRequest);
    }
    return r;
  });
}

Result runSearch(const std::string& path, Way way, const door::SearchRequest& doorRequest,
                 const searcher::SearchRequest& loknovrRequest = {}) {
  Result best;
  const int runs = way == Way::DoorPlainly || way == Way::LoknovrPlainly ? 1 : runsEach;
  for (int i = 0; i < runs; ++i) {
    const Result r = runSearchOnce(path, way, doorRequest, loknovrRequest);
    if (i == 0 || r.seconds < best.seconds) best = r;
  }
  return best;
}

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// grep's time for the same file, and its peak memory. Its count goes to a
// file: with its output on /dev/null GNU grep stops at the first match.
Result runGrepOnce(const std::string& path, const std::string& args) {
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

Result runGrep(const std::string& path, const std::string& args) {
  Result best;
  for (int i = 0; i < runsEach; ++i) {
    const Result r = runGrepOnce(path, args);
    if (i == 0 || r.seconds < best.seconds) best = r;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes = {"1M", "100M", "1G"};
  std::string dir = (std::filesystem::temp_directory_path() / "novra-bench").string();
  bool keep = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--sizes" && i + 1 < argc) {
      sizes = bench::splitSizes(argv[++i]);
    } else if (a == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else if (a == "--runs" && i + 1 < argc) {
      runsEach = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: list-search-bench [--sizes 1M,100M,1G] [--dir DIR] [--keep] [--only KIND] [--runs N]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(dir);
  bool countsDiffer = false;

  std::printf("%-6s %-20s %10s %10s %8s %10s %8s %8s %9s\n", "size", "search", "MB/s", "grep MB/s", "ratio",
              "read", "found", "peak KB", "grep KB");
  // The largest peak memory of the door's searches and LOKNOVR's, per size.
  struct Peaks {
    std::string size;
    long door = 0, loknovr = 0;
  };
  std::vector<Peaks> peaks;
  for (const std::string& sizeText : sizes) {
    peaks.push_back({sizeText});
    const std::string path = dir + "/NOVRA" + sizeText + ".LST";
    if (!std::filesystem::exists(path)) bench::writeGeneratedList(path, bench::parseSize(sizeText));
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
        {"area", searchRequest(S::AreaCode, area, F::None, ""), "-F " + shellQuoted(area), 3.9},
        {"state", searchRequest(S::State, state, F::None, ""), "-F " + shellQuoted(state), 1.5},
        {"text", searchRequest(S::EntireList, "", F::Text, text), "-F -i " + shellQuoted(lowerText), 2.0},
        // A listing is new or changed by either mark: grep looks for both.
        {"new/changed", searchRequest(S::EntireList, "", F::NewChanged, ""), "-F -e '*' -e '@'", 1.5},
        {"modem", searchRequest(S::EntireList, "", F::Modem, "H"), "-F H", 1.5},
        {"brand", searchRequest(S::EntireList, "", F::Brand, "R"), "-F R", 1.5},
    };
    const double mb = static_cast<double>(size) / (1024.0 * 1024.0);
    auto report = [&](const std::string& what, const std::string& grepWhat, const Result& ours, const Result& grep,
                      const Result& plain, double goal) {
      const double ourRate = ours.seconds > 0 ? mb / ours.seconds : 0;
      const double grepRate = grep.seconds > 0 ? mb / grep.seconds : 0;
      const double ratio = grepRate > 0 ? ourRate / grepRate : 0.0;
      std::printf("%-6s %-20s %10.0f %10.0f %8.2f %9.0f%% %8d %8ld %9ld\n", sizeText.c_str(), what.c_str(), ourRate,
                  grepRate, ratio, 100.0 * static_cast<double>(ours.bytesRead) / static_cast<double>(size),
                  ours.found, ours.peakKb, grep.peakKb);
      if (ours.found != plain.found) {
        std::printf("COUNT DIFFERS: %s found %d, the plain search %d\n", what.c_str(), ours.found, plain.found);
        countsDiffer = true;
      }
      std::printf("ROW|%s vs %s|%s|%.2f|>=%g|%s\n", what.c_str(), grepWhat.c_str(), sizeText.c_str(), ratio, goal,
                  ratio >= goal ? "ok" : "MISS");
    };
    for (const Kind& k : kinds) {
      if (!only.empty() && only != k.name) continue;
      const Result ours = runSearch(path, Way::Door, k.request);
      const Result grep = runGrep(path, k.grepArgs);
      const Result plain = runSearch(path, Way::DoorPlainly, k.request);
      const bool withCase = k.request.filter == F::Text;
      const bool bothMarks = k.request.filter == F::NewChanged;
      report(std::string(k.name) + " search",
             withCase ? "grep -c -F -i" : bothMarks ? "grep -c -F, both marks" : "grep -c -F", ours, grep, plain,
             k.goal);
      if (bothMarks) {
        // Half the key: lines with a "*" alone, which misses every "@".
        const Result half = runGrep(path, "-F '*'");
        std::printf("%-6s new/changed against grep -c -F '*' alone: %.2f\n", sizeText.c_str(),
                    ours.seconds > 0 ? half.seconds / ours.seconds : 0.0);
      }
      peaks.back().door = std::max(peaks.back().door, ours.peakKb);
    }
    if (!only.empty() && only != "LOKNOVR") {
      std::filesystem::remove(path + ".count");
      if (!keep) std::filesystem::remove(path);
      continue;
    }
    const searcher::SearchRequest answer = searcher::classifyAnswer(lowerText);
    const Result ours = runSearch(path, Way::Loknovr, {}, answer);
    const Result grep = runGrep(path, "-F -i " + shellQuoted(lowerText));
    const Result plain = runSearch(path, Way::LoknovrPlainly, {}, answer);
    report("LOKNOVR text search", "grep -c -F -i", ours, grep, plain, 1.0);
    peaks.back().loknovr = ours.peakKb;
    std::filesystem::remove(path + ".count");
    if (!keep) std::filesystem::remove(path);
  }
  std::printf("ratio: our throughput over grep's on the same file; read: share of the list read.\n");
  // Flat memory: the peak over the smallest list against the one over the
  // largest (1.00 when the list's size makes no difference).
  if (peaks.size() >= 2 && only.empty()) {
    const Peaks& small = peaks.front();
    const Peaks& large = peaks.back();
    const std::string span = small.size + " to " + large.size;
    auto row = [&](const char* what, long a, long b) {
      const double ratio = b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
      std::printf("ROW|%s peak memory, smallest list over largest|%s|%.2f|>=0.9|%s\n", what, span.c_str(), ratio,
                  ratio >= 0.9 ? "ok" : "MISS");
    };
    row("door search", small.door, large.door);
    row("LOKNOVR search", small.loknovr, large.loknovr);
  }
  if (countsDiffer) std::printf("The counts of the fast and the plain searches differ.\n");
  return countsDiffer ? 1 : 0;
}

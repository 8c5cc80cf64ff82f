// results-file-bench: the two ways to build the caller's search results
// file, over generated lists: written while the search runs (the door's
// way), or the search run again into the file when the caller asks for it.
// Entire-list searches with tens of thousands of matches; each run in a
// process of its own for its peak memory, the best of three. Not a test:
// `make bench` runs it.
//
//   results-file-bench [--sizes 20M,100M] [--dir DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/block_reader.h"
#include "door/list/bench/bench_support.h"
#include "door/list/list_scan.h"
#include "door/list/search_results.h"
#include "platform/files.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Way { SearchOnly, WrittenDuring, RunAgain };

struct Result {
  double seconds = 0;
  int found = 0;
  long peakKb = 0;
};

int scan(const std::string& list, const door::SearchRequest& request, door::ScanSink& sink) {
  platform::File file;
  if (file.open(list, platform::File::Mode::Read) != 0) return -1;
  common::FileByteSource source(file);
  common::BlockReader reader(source, file.size(), common::kDoorBlockSize);
  return door::scanList(reader, request, sink, {}).count;
}

Result runOnce(const std::string& list, const std::string& work, const door::SearchRequest& request, Way way) {
  return bench::inChild<Result>([&] {
    Result r;
    door::SearchResults results;
    platform::WorkArea area;
    std::string refusal;
    if (way != Way::SearchOnly && area.open(work, {"WORK", "NODE1"}, refusal) != 0) {
      r.found = -1;
      return r;
    }
    bench::NullSink display;
    const auto start = Clock::now();
    if (way == Way::RunAgain) {
      // The search as the caller sees it, then once more into the file.
      r.found = scan(list, request, display);
      door::beginResults(results, &area, 1, {"NOVRA.LST", "12-01-2026"}, request);
      door::RecordingSink into(display, results);
      scan(list, request, into);
      door::finishResults(results, true, false);
    } else if (way == Way::WrittenDuring) {
      door::beginResults(results, &area, 1, {"NOVRA.LST", "12-01-2026"}, request);
      door::RecordingSink into(display, results);
      r.found = scan(list, request, into);
      door::finishResults(results, true, false);
    } else {
      r.found = scan(list, request, display);
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (way != Way::SearchOnly && !results.ready) r.found = -1;
    door::removeResults(results);
    area.remove();
    return r;
  });
}

Result best(const std::string& list, const std::string& work, const door::SearchRequest& request, Way way) {
  Result b = runOnce(list, work, request, way);
  for (int i = 0; i < 2; ++i) {
    const Result r = runOnce(list, work, request, way);
    if (r.seconds < b.seconds) b.seconds = r.seconds;
    b.peakKb = std::max(b.peakKb, r.peakKb);
  }
  return b;
}

door::SearchRequest entireList(door::SearchFilter filter, std::string value) {
  door::SearchRequest r;
  r.scope = door::SearchScope::EntireList;
  r.filter = filter;
  r.filterValue = std::move(value);
  return r;
}

void row(const char* what, const std::string& which, double ratio, const char* goal, bool ok) {
  std::printf("ROW|%s|%s|%.2f|%s|%s\n", what, which.c_str(), ratio, goal, ok ? "ok" : "MISS");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes = {"20M", "100M"};
  std::string dir = (std::filesystem::temp_directory_path() / "novra-results-bench").string();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--sizes" && i + 1 < argc) {
      sizes = bench::splitSizes(argv[++i]);
    } else if (a == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else {
      std::fprintf(stderr, "usage: results-file-bench [--sizes 20M,100M] [--dir DIR]\n");
      return 2;
    }
  }
  const std::string work = dir + "/door/";
  // The door's own directory: work areas are made below it, never it.
  std::filesystem::create_directories(work);

  std::printf("%-6s %-12s %9s %10s %10s %10s %8s %8s %8s\n", "size", "search", "found", "search s", "during s",
              "again s", "KB", "KB during", "KB again");
  for (const std::string& sizeText : sizes) {
    const std::string path = dir + "/NOVRA" + sizeText + ".LST";
    bench::writeGeneratedList(path, bench::parseSize(sizeText));
    struct Kind {
      const char* name;
      door::SearchRequest request;
    };
    const Kind kinds[] = {{"brand R", entireList(door::SearchFilter::Brand, "R")},
                          {"new/changed", entireList(door::SearchFilter::NewChanged, "")}};
    for (const Kind& k : kinds) {
      best(path, work, k.request, Way::SearchOnly);  // the list into the page cache
      const Result alone = best(path, work, k.request, Way::SearchOnly);
      const Result during = best(path, work, k.request, Way::WrittenDuring);
      const Result again = best(path, work, k.request, Way::RunAgain);
      std::printf("%-6s %-12s %9d %10.3f %10.3f %10.3f %8ld %8ld %8ld\n", sizeText.c_str(), k.name, during.found,
                  alone.seconds, during.seconds, again.seconds, alone.peakKb, during.peakKb, again.peakKb);
      if (during.found <= 0 || again.found <= 0) {
        std::fprintf(stderr, "no results file was made for %s %s\n", sizeText.c_str(), k.name);
        return 1;
      }
      const std::string which = sizeText + " " + k.name;
      const double speed = during.seconds > 0 ? again.seconds / during.seconds : 0;
      row("results file written during the search vs search run again into it", which, speed, ">=1.0", speed >= 1.0);
      // Flat memory: the file costs no memory that grows with the matches.
      const double memory = during.peakKb > 0 ? static_cast<double>(alone.peakKb) / static_cast<double>(during.peakKb)
                                              : 0;
      row("peak memory of the search alone vs with its results file", which, memory, ">=0.9", memory >= 0.9);
    }
    std::filesystem::remove(path);
  }
  std::filesystem::remove_all(dir);
  std::printf("during: the file written while the search runs; again: the search, then run once more into the file.\n");
  return 0;
}

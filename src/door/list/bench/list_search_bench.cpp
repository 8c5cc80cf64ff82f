// list-search-bench: every kind of search of the door over generated lists
// of several sizes, output to a null sink, LOKNOVR's text search drawn on a
// 25-row screen through a real pty, and the door's first start with a new
// list (its information files built), each next to its baselines: grep and
// ripgrep with the search's key (-F) and with the pattern that does the
// search's exact job, `cat list > /dev/null`, and read() into a 512 KiB
// buffer touching nothing (the read() limit). Every contender, ours
// included, is a process of its own started the same way (fork, exec, its
// standard output to a file, timed from the fork to its end), in rounds
// that run each one once, and the best of the rounds counts. A ROW line per
// ratio goes to scripts/bench-table.sh. The counts of every search are
// checked against the searches written plainly; a difference fails the run.
// Not a test: `make bench` runs it.
//
//   list-search-bench [--sizes 100M,1G] [--dir DIR] [--keep] [--only KIND] [--runs N]
//
// --only runs one kind (area, state, text, new/changed, modem, brand,
// LOKNOVR or first-start), for a quicker loop on it; --runs takes the best
// of N rounds instead of five. `--run WHAT LIST COUNTFILE [KEY]` is the
// child that does one of our runs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/block_reader.h"
#include "common/edit_field.h"
#include "common/listing_rules.h"
#include "door/list/bench/bench_support.h"
#include "door/list/info_files.h"
#include "door/list/list_scan.h"
#include "door/list/scan_reference.h"
#include "door/session/testing/door_doubles.h"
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

// The best of five rounds (--runs): a shared machine's noise only ever adds time.
int runsEach = 5;
std::string selfPath;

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

// Answers every More prompt with Y, so a search runs to the end of the list.
class AlwaysYes final : public platform::Keyboard {
 public:
  int poll() override { return 'y'; }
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

door::SearchRequest doorRequest(const std::string& kind, const std::string& key) {
  using S = door::SearchScope;
  using F = door::SearchFilter;
  if (kind == "area") return searchRequest(S::AreaCode, key, F::None, "");
  if (kind == "state") return searchRequest(S::State, key, F::None, "");
  if (kind == "text") return searchRequest(S::EntireList, "", F::Text, key);
  if (kind == "new/changed") return searchRequest(S::EntireList, "", F::NewChanged, "");
  if (kind == "modem") return searchRequest(S::EntireList, "", F::Modem, key);
  return searchRequest(S::EntireList, "", F::Brand, key);
}

// ---- The child: one of our runs, in a process of its own.

// LOKNOVR's real search on a real renderer (dots, listings, pages) drawing
// on standard output, a pty; its count is taken by another run, untimed.
void loknovrSearch(common::BlockReader& reader, const searcher::SearchRequest& request) {
  platform::TextScreen screen(25, 80);
  platform::TerminalRenderer renderer(1, platform::TerminalOptions{});
  screen.setRenderer(&renderer);
  AlwaysYes keys;
  platform::SystemClock clock;
  common::KeyInput in{screen, keys, clock, {}};
  searcher::SearchScreen results{in, searcher::styleFor(true), searcher::layoutFor(25), "LOKNOVR"};
  int row = 0;
  searcher::runSearch(results, reader, request, row);
  screen.flush();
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

// The door's start-up work on a new list: its information files built, by a
// door on doubles whose screen is the local one in memory.
int firstStart(common::BlockReader& reader, const std::string& listPath) {
  const std::string dir = listPath + ".start/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  door::testing::DoorDoubles rig;
  rig.openDoor(dir);
  door::testing::enterCall(rig, false, true);
  door::buildInfoFiles(*rig.door, reader, dir, 0);
  const int built = static_cast<int>(platform::fileSize(dir + "NOVRA.INF") > 0);
  return built;
}

int runChild(const std::string& what, const std::string& path, const std::string& countFile,
             const std::string& key) {
  platform::File file;
  if (file.open(path, platform::File::Mode::Read) != 0) return 1;
  long count = 0;
  std::uint64_t bytesRead = 0;
  if (what == "read") {
    // The read() limit: the whole file through one page-aligned 512 KiB
    // buffer (as cat aligns its own: the kernel copies to it fastest).
    constexpr std::size_t kBuffer = 512 * 1024;
    const common::PageBuffer buf = common::pageBuffer(kBuffer);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ssize_t n;
    while ((n = ::read(fd, buf.get(), kBuffer)) > 0) bytesRead += static_cast<std::uint64_t>(n);
    ::close(fd);
  } else {
    const bool plain = what.rfind("plain ", 0) == 0;
    const bool countOnly = what.rfind("count ", 0) == 0;
    const std::string kind = plain || countOnly ? what.substr(6) : what;
    const bool loknovr = kind == "LOKNOVR";
    common::FileByteSource source(file);
    CountingSource counting(source);
    common::ReadAheadSource ahead(counting);
    common::ByteSource& from = plain ? static_cast<common::ByteSource&>(counting) : ahead;
    common::BlockReader reader(from, file.size(), loknovr ? common::kSearcherBlockSize : common::kDoorBlockSize);
    if (kind == "first-start") {
      count = firstStart(reader, path);
    } else if (loknovr) {
      const searcher::SearchRequest request = searcher::classifyAnswer(key);
      if (plain)
        searcher::eachMatchPlainly(reader, request, [&count](std::string_view) { ++count; });
      else if (countOnly)
        count = loknovrCount(reader, request);
      else
        loknovrSearch(reader, request);
    } else {
      bench::NullSink sink;
      const door::SearchRequest request = doorRequest(kind, key);
      count = plain ? door::scanListPlainly(reader, request, sink, {}).count
                    : door::scanList(reader, request, sink, {}).count;
    }
    if (bytesRead == 0) bytesRead = counting.bytes;
  }
  std::ofstream(countFile) << count << ' ' << bytesRead << '\n';
  return 0;
}

// ---- The parent: every contender started the same way.

struct Run {
  double seconds = 0;
  long peakKb = 0;
  long count = -1;
  std::uint64_t bytesRead = 0;
  bool ok = false;
};

// Empties a pty's master side until the child drawing on it has closed it.
void drainUntilEnd(int master) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{master, POLLIN, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    return;  // EIO: the child has ended
  }
}

// Starts argv with its standard output to `out` (or to a raw pty that is
// read here and thrown away), and times it from the fork to its end.
Run runProcess(const std::vector<std::string>& argv, const std::string& out, bool onPty = false) {
  Run r;
  int master = -1, slave = -1;
  if (onPty) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return r;
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(slave, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = onPty ? slave : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    if (master >= 0) ::close(master);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  if (onPty) {
    ::close(slave);
    drainUntilEnd(master);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (master >= 0) ::close(master);
  r.peakKb = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;  // grep's 1: nothing found
  return r;
}

// One of our runs: this program again, as a child.
Run runOurs(const std::string& what, const std::string& path, const std::string& key, bool onPty = false) {
  const std::string countFile = path + ".ours";
  Run r = runProcess({selfPath, "--run", what, path, countFile, key}, path + ".out", onPty);
  std::ifstream in(countFile);
  if (!(in >> r.count >> r.bytesRead)) r.ok = false;
  return r;
}

// A baseline's count is what it printed (grep -c, rg -c).
Run runTool(const std::vector<std::string>& argv, const std::string& path) {
  const std::string outFile = path + ".tool";
  Run r = runProcess(argv, outFile);
  std::ifstream in(outFile);
  if (!(in >> r.count)) r.count = 0;
  return r;
}

struct Contender {
  std::string name;
  std::function<Run()> run;
  Run best;
};

// Each contender once per round, the rounds interleaved, the best kept.
void race(std::vector<Contender>& all) {
  for (int round = 0; round < runsEach; ++round)
    for (Contender& c : all) {
      const Run r = c.run();
      if (!c.best.ok || (r.ok && r.seconds < c.best.seconds)) c.best = r;
    }
}

double rate(double mb, const Run& r) { return r.seconds > 0 ? mb / r.seconds : 0; }

bool countsDiffer = false;

void row(const std::string& what, const std::string& size, double ratio, double goal) {
  std::printf("ROW|%s|%s|%.2f|>=%g|%s\n", what.c_str(), size.c_str(), ratio, goal, ratio >= goal ? "ok" : "MISS");
}
// A figure shown for comparison, with no goal.
void infoRow(const std::string& what, const std::string& size, double value) {
  std::printf("ROW|%s|%s|%.2f|-|-\n", what.c_str(), size.c_str(), value);
}

void checkCount(const std::string& what, long ours, long plain) {
  if (ours == plain) return;
  std::printf("COUNT DIFFERS: %s found %ld, the plain search %ld\n", what.c_str(), ours, plain);
  countsDiffer = true;
}

struct Kind {
  std::string name;
  std::string key;
  std::vector<std::string> fixedArgs;  // grep's and rg's options for the key (-F, -i)
  std::string exact;                   // the extended pattern doing the search's exact job
  double grepGoal;
};

std::string regexQuoted(const std::string& s) {
  std::string q;
  for (char c : s) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) q += '\\';
    q += c;
  }
  return q;
}

}  // namespace

int main(int argc, char** argv) {
  selfPath = std::filesystem::canonical("/proc/self/exe").string();
  if (argc >= 5 && std::string(argv[1]) == "--run")
    return runChild(argv[2], argv[3], argv[4], argc >= 6 ? argv[5] : "");
  std::vector<std::string> sizes = {"100M", "1G"};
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
      std::fprintf(stderr,
                   "usage: list-search-bench [--sizes 100M,1G] [--dir DIR] [--keep] [--only KIND] [--runs N]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(dir);
  std::printf("list-search-bench: every contender a process of its own, best of %d interleaved rounds\n", runsEach);
  std::printf("%-6s %-20s %8s %8s %8s %8s %8s %8s %6s %6s %9s %8s %8s\n", "size", "search", "MB/s", "grep", "rg",
              "grep =", "rg =", "read()", "share", "read", "found", "peak KB", "rg KB");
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
    const double mb = static_cast<double>(size) / (1024.0 * 1024.0);
    const std::string line = middleListing(path, size);
    if (line.empty()) {
      std::fprintf(stderr, "no listing found in %s\n", path.c_str());
      return 1;
    }
    const std::string area = line.substr(0, 3);
    const std::string state = line.substr(13, 2);
    std::string text = trimmed(line.substr(20, 9));
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    std::string lowerText = text;
    for (char& c : lowerText) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);

    // The read() limit, raced beside every search below.
    auto readLimit = [&] { return runOurs("read", path, ""); };

    const std::vector<Kind> kinds = {
        {"area", area, {"-F"}, "^" + area + "-", 3.9},
        {"state", state, {"-F"}, "^.{13}" + state, 1.5},
        {"text", text, {"-F", "-i"}, "(?i)" + regexQuoted(lowerText), 2.0},
        // A listing is new or changed by either mark: -F looks for both anywhere.
        {"new/changed", "*", {"-F", "-e", "*", "-e", "@"}, "^.{57}[*@]", 1.5},
        {"modem", "H", {"-F"}, "^.{51}.{0,2}H", 1.5},
        {"brand", "R", {"-F"}, "^.{45}[R $]", 1.5},
    };
    for (const Kind& k : kinds) {
      if (!only.empty() && only != k.name) continue;
      std::vector<std::string> grepArgs = {"grep", "-c"}, rgArgs = {"rg", "-c"};
      for (const std::string& a : k.fixedArgs) {
        grepArgs.push_back(a);
        rgArgs.push_back(a);
      }
      if (k.name != "new/changed") {
        const std::string key = k.name == "text" ? lowerText : k.key;
        grepArgs.push_back(key);
        rgArgs.push_back(key);
      }
      grepArgs.push_back(path);
      rgArgs.push_back(path);
      // grep -E has no (?i): the text's exact job is its -F -i.
      std::vector<std::string> grepExact = {"grep", "-c", "-E", k.exact, path};
      if (k.name == "text") grepExact = {"grep", "-c", "-F", "-i", lowerText, path};
      const std::vector<std::string> rgExact = {"rg", "-c", k.exact, path};
      std::vector<Contender> all = {
          {"ours", [&] { return runOurs(k.name, path, k.key); }, {}},
          {"grep", [&] { return runTool(grepArgs, path); }, {}},
          {"rg", [&] { return runTool(rgArgs, path); }, {}},
          {"grep exact", [&] { return runTool(grepExact, path); }, {}},
          {"rg exact", [&] { return runTool(rgExact, path); }, {}},
          {"read", readLimit, {}},
      };
      race(all);
      const Run& ours = all[0].best;
      const Run plain = runOurs("plain " + k.name, path, k.key);
      const double share = rate(mb, ours) / rate(mb, all[5].best);
      std::printf("%-6s %-20s %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %6.2f %5.0f%% %9ld %8ld %8ld\n", sizeText.c_str(),
                  (k.name + " search").c_str(), rate(mb, ours), rate(mb, all[1].best), rate(mb, all[2].best),
                  rate(mb, all[3].best), rate(mb, all[4].best), rate(mb, all[5].best), share,
                  100.0 * static_cast<double>(ours.bytesRead) / static_cast<double>(size), ours.count, ours.peakKb,
                  all[2].best.peakKb);
      std::printf("%-6s %-20s exact job: rg -c '%s' found %ld, grep %ld\n", sizeText.c_str(), "", k.exact.c_str(),
                  all[4].best.count, all[3].best.count);
      checkCount(k.name + " search", ours.count, plain.count);
      const std::string what = k.name + " search";
      const char* grepName = k.name == "text" ? "grep -c -F -i" : k.name == "new/changed" ? "grep -c -F, both marks"
                                                                                          : "grep -c -F";
      row(what + " vs " + grepName, sizeText, all[1].best.seconds / ours.seconds, k.grepGoal);
      row(what + " vs rg -F", sizeText, all[2].best.seconds / ours.seconds, 1.0);
      infoRow(what + " vs rg, exact job", sizeText, all[4].best.seconds / ours.seconds);
      if (k.name == "modem" || k.name == "brand") row(what + " share of read()", sizeText, share, 0.6);
      peaks.back().door = std::max(peaks.back().door, ours.peakKb);
    }
    if (only.empty() || only == "LOKNOVR") {
      std::vector<Contender> all = {
          {"ours", [&] { return runOurs("LOKNOVR", path, lowerText, true); }, {}},
          {"grep", [&] { return runTool({"grep", "-c", "-F", "-i", lowerText, path}, path); }, {}},
          {"rg", [&] { return runTool({"rg", "-c", "-F", "-i", lowerText, path}, path); }, {}},
          {"read", readLimit, {}},
      };
      race(all);
      Run ours = all[0].best;
      ours.count = runOurs("count LOKNOVR", path, lowerText).count;
      const Run plain = runOurs("plain LOKNOVR", path, lowerText);
      std::printf("%-6s %-20s %8.0f %8.0f %8.0f %8s %8s %8.0f %6.2f %5.0f%% %9ld %8ld %8ld\n", sizeText.c_str(),
                  "LOKNOVR text search", rate(mb, ours), rate(mb, all[1].best), rate(mb, all[2].best), "", "",
                  rate(mb, all[3].best), rate(mb, ours) / rate(mb, all[3].best),
                  100.0 * static_cast<double>(ours.bytesRead) / static_cast<double>(size), ours.count, ours.peakKb,
                  all[2].best.peakKb);
      checkCount("LOKNOVR text search", ours.count, plain.count);
      row("LOKNOVR text search vs grep -c -F -i", sizeText, all[1].best.seconds / ours.seconds, 1.0);
      row("LOKNOVR text search vs rg -i", sizeText, all[2].best.seconds / ours.seconds, 1.0);
      peaks.back().loknovr = ours.peakKb;
    }
    if (only.empty() || only == "first-start") {
      std::vector<Contender> all = {
          {"ours", [&] { return runOurs("first-start", path, ""); }, {}},
          {"cat", [&] { return runProcess({"cat", path}, "/dev/null"); }, {}},
      };
      race(all);
      const Run& ours = all[0].best;
      std::printf("%-6s %-20s %8.0f MB/s, cat > /dev/null %.0f MB/s%s\n", sizeText.c_str(), "first start",
                  rate(mb, ours), rate(mb, all[1].best), ours.count == 1 ? "" : " (NOVRA.INF NOT BUILT)");
      row("first start vs cat", sizeText, ours.count == 1 ? all[1].best.seconds / ours.seconds : 0.0, 0.7);
      std::filesystem::remove_all(path + ".start");
    }
    if (only.empty()) {
      std::vector<Contender> all = {{"read", readLimit, {}}};
      race(all);
      infoRow("read() into a 512 KiB buffer, MB/s", sizeText, rate(mb, all[0].best));
    }
    for (const char* tail : {".ours", ".out", ".tool"}) std::filesystem::remove(path + tail);
    if (!keep) std::filesystem::remove(path);
  }
  std::printf("MB/s of ours, grep and rg with the key, grep and rg with the exact pattern (=), read(); share: ours over\n"
              "read(); read: share of the list read; ratios in the ROW lines: the baseline's time over ours.\n");
  // Flat memory: the peak over the smallest list against the one over the
  // largest (1.00 when the list's size makes no difference).
  if (peaks.size() >= 2 && only.empty()) {
    const Peaks& small = peaks.front();
    const Peaks& large = peaks.back();
    const std::string span = small.size + " to " + large.size;
    auto memRow = [&](const char* what, long a, long b) {
      row(std::string(what) + " peak memory, smallest list over largest", span,
          b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0, 0.9);
    };
    memRow("door search", small.door, large.door);
    memRow("LOKNOVR search", small.loknovr, large.loknovr);
  }
  if (countsDiffer) std::printf("The counts of the fast and the plain searches differ.\n");
  return countsDiffer ? 1 : 0;
}

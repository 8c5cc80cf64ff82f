// output-bench: the real door showing a search through a real pty line, in
// plain and in colour, against `cat` of the very bytes it sent through a
// pty of its own; the same search through a loopback TCP connection against
// `cat` through one, and with the sysop's screen on as well (a second pty,
// read and thrown away) against without; and the door's wake-ups per second
// while it waits at a prompt. Not a test: `make bench` runs it.
//
//   output-bench --bin DIR [--listings N] [--idle-seconds S] [--only pty|socket]
//
// DIR holds the built door and its shipped files (build-bench/bin).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "door/session/config_file.h"
#include "testing/built_programs.h"
#include "testing/loopback_listener.h"
#include "testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kOutputGoal = 0.5;  // at least half of cat's speed
constexpr double kWakeGoal = 5.0;    // wake-ups per second at a prompt
constexpr auto kPatience = std::chrono::seconds(120);
constexpr int kRuns = 3;

// A listing in its columns: phone 1-13, state 14-15, city 21-29, sysop
// 30-45, brand 46, modems 52-54, "|" 55, mark 58, name from 59.
std::string listing(int i) {
  const std::string num = std::to_string(10000 + i % 10000).substr(1);
  std::string line = "212-555-" + num;
  const auto at = [&line](std::size_t column, const std::string& text) {
    line.resize(column - 1, ' ');
    line += text;
  };
  at(14, "NY");
  at(21, "NEW YORK");
  at(30, "Sysop " + num);
  at(46, "R");
  at(52, "X");
  at(55, "|");
  at(59, "Board number " + std::to_string(i) + " of the bench");
  return line + "\r\n";
}

std::string listText(int listings) {
  std::string s = "The NOVRA list\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < listings; ++i) s += listing(i);
  s += "999-555-0000 ZZ     END      Nobody          R        |   The last\r\n";
  return s;
}

void makeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
}

// The far end of the door's line: reads everything, answers when asked.
struct Peer {
  int fd = -1;
  std::string seen;
  std::size_t probeHandled = 0;
  std::size_t pauseHandled = 0;

  void send(const std::string& s) const {
    if (::write(fd, s.data(), s.size()) < 0) std::perror("write");
  }
  // Reads what is there within `ms`; false once the line is closed.
  // The descriptor does not block: while output flows, reads need no poll.
  bool readSome(int ms) {
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, ms) <= 0) return true;
      n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EAGAIN) return true;
    }
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
    answerPauses();
    return true;
  }
  // Looks only at what came since the last look (and a text's length before).
  void answerPauses() {
    answerOnce("\x1b[6n", "\x1b[1;1R", probeHandled);
    answerOnce("Press (Enter) to continue", "\r", pauseHandled);
  }
  void answerOnce(const std::string& text, const std::string& reply, std::size_t& handled) {
    const std::size_t at = seen.find(text, handled);
    if (at != std::string::npos) {
      send(reply);
      handled = at + text.size();
    } else {
      handled = std::max(handled, seen.size() - std::min(seen.size(), text.size()));
    }
  }
  // Reads until `text` shows after `from`; looks only at what is new.
  bool waitFor(const std::string& text, std::size_t from) {
    const auto end = Clock::now() + kPatience;
    std::size_t look = from;
    while (Clock::now() < end) {
      if (seen.find(text, look) != std::string::npos) return true;
      look = std::max(from, seen.size() >= text.size() ? seen.size() - text.size() + 1 : from);
      if (!readSome(100)) return seen.find(text, from) != std::string::npos;
    }
    return false;
  }
  // Reads until `text` shows after `from`, as lean as cat's reader below:
  // while the measured listings flow nothing else is looked for, and only
  // the bytes that are new are searched.
  bool flowUntil(const std::string& text, std::size_t from) {
    const auto end = Clock::now() + kPatience;
    char buf[65536];
    std::size_t look = from;
    while (Clock::now() < end) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        seen.append(buf, static_cast<std::size_t>(n));
        if (::memmem(seen.data() + look, seen.size() - look, text.data(), text.size()) != nullptr) return true;
        look = std::max(from, seen.size() >= text.size() ? seen.size() - text.size() + 1 : from);
        continue;
      }
      if (n == 0 || (n < 0 && errno != EAGAIN)) return false;
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 100);
    }
    return false;
  }
  // Types at a prompt once the door has gone quiet (waiting for input,
  // after the input emptied its receive buffer), again if it is not echoed.
  bool answer(const std::string& keys, const std::string& echo) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::size_t before;
      do {
        before = seen.size();
        if (!readSome(150)) return false;
      } while (seen.size() != before);
      const std::size_t from = seen.size();
      send(keys);
      const auto end = Clock::now() + std::chrono::seconds(2);
      while (Clock::now() < end) {
        if (seen.find(echo, from) != std::string::npos) return true;
        if (!readSome(50)) return false;
      }
    }
    return false;
  }
};

long voluntarySwitches(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::strtol(line.c_str() + 24, nullptr, 10);
  return -1;
}

// The sysop's terminal: a pty whose screen is read and thrown away, as a
// terminal that keeps up would take it.
struct SysopScreen {
  int master = -1, slave = -1;
  std::string slaveName;
  std::atomic<bool> stop{false};
  std::thread reader;

  bool open() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
    slaveName = ::ttyname(slave);
    reader = std::thread([this] {
      char buf[65536];
      while (!stop) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (::read(master, buf, sizeof buf) < 0 && errno != EINTR && errno != EAGAIN) break;
      }
    });
    return true;
  }
  ~SysopScreen() {
    stop = true;
    if (reader.joinable()) reader.join();
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
};

enum class Line { Pty, Socket };

struct DoorRun {
  double seconds = 0;
  std::string bytes;       // what the search sent after non-stop was asked for
  double wakesPerSecond = -1;
  bool ok = false;
};

// What the search sends at most: a listing and its colours.
std::size_t expectedBytes = 0;

DoorRun runDoor(const std::string& doorDir, bool colour, int idleSeconds, Line lineKind = Line::Pty,
                bool sysopScreen = false) {
  DoorRun r;
  const std::string doorSys = "COM1:\r\n19200\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nBENCH CALLER\r\nTown\r\n\r\n\r\n\r\n10"
                              "\r\n\r\n\r\n\r\n600\r\n" +
                              std::string(colour ? "GR" : "NG") + "\r\n";
  std::ofstream(doorDir + "/pcb/DOOR.SYS", std::ios::binary) << doorSys;

  int master = -1, slave = -1;
  std::string lineName;
  std::optional<novra_testing::Listener> listener;
  if (lineKind == Line::Pty) {
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return r;
    lineName = ::ttyname(slave);
  } else {
    listener.emplace();
    if (listener->port == 0) return r;
    lineName = "tcp:127.0.0.1:" + std::to_string(listener->port);
  }
  SysopScreen local;
  if (sysopScreen && !local.open()) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("NOVRADEX_LINE", lineName.c_str(), 1);
    if (sysopScreen) {
      ::setenv("NOVRADEX_LOCAL", local.slaveName.c_str(), 1);
      ::setenv("TERM", "xterm", 1);
    } else {
      ::unsetenv("NOVRADEX_LOCAL");
    }
    ::unsetenv("NOVRADEX_TELNET");
    ::unsetenv("NOVRADEX_CHARSET");
    const std::string program = doorDir + "/novradex", config = doorDir + "/NOVRADEX.CNF", sys = doorDir + "/pcb";
    ::execl(program.c_str(), program.c_str(), config.c_str(), sys.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Held open here too, so that the master never reads as hung up while
  // the door has yet to open the line by its name.
  Peer peer;
  // Room for all the door sends, touched before it flows, as cat's reader
  // keeps nothing: page faults in here would be charged to the door.
  peer.seen.resize(expectedBytes);
  peer.seen.clear();
  if (lineKind == Line::Socket) {
    master = listener->accept();
    if (master < 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return r;
    }
  }
  peer.fd = master;
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

  bool ok = peer.waitFor("Command? ", 0);
  if (ok && idleSeconds > 0) {
    // Quiet at the menu prompt: the door's own wake-ups, counted by the kernel.
    peer.readSome(500);
    const long before = voluntarySwitches(pid);
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(idleSeconds)) peer.readSome(200);
    const long after = voluntarySwitches(pid);
    const double span = std::chrono::duration<double>(Clock::now() - start).count();
    if (before >= 0 && after >= before) r.wakesPerSecond = static_cast<double>(after - before) / span;
  }
  if (!ok) std::fprintf(stderr, "no menu prompt\n");
  ok = ok && peer.answer("A 212\r", "A 212");
  if (!ok) std::fprintf(stderr, "A 212 not echoed\n");
  ok = ok && peer.waitFor("More? ", 0);
  if (!ok) std::fprintf(stderr, "no More?\n");
  if (ok) {
    // Non-stop from the first page on: the rest of the search comes at line speed.
    std::size_t before;
    do {
      before = peer.seen.size();
      peer.readSome(150);
    } while (peer.seen.size() != before);
    const std::size_t from = peer.seen.size();
    const auto start = Clock::now();
    peer.send("NS\r");
    ok = peer.flowUntil("listings found in 212)", from);
    if (!ok) std::fprintf(stderr, "no count after the search\n");
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.bytes = peer.seen.substr(from);
    peer.answerPauses();
  }
  const std::size_t afterSearch = peer.seen.size();
  ok = ok && peer.answer("\r", "\r") && peer.waitFor("Command? ", afterSearch);
  if (!ok) std::fprintf(stderr, "no menu after the search\n");
  if (ok) peer.answer("Q\r", "Q");
  const auto end = Clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    peer.readSome(50);
  }
  ::close(master);
  if (slave >= 0) ::close(slave);
  r.ok = ok;
  if (!ok) r.bytes = peer.seen.substr(peer.seen.size() > 400 ? peer.seen.size() - 400 : 0);
  return r;
}

// Reads what cat sends and throws it away until cat has ended (EIO from a
// pty, the end of a socket), as the door's line is read: without a poll
// while bytes flow.
void discardUntilEnd(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 1000);
      continue;
    }
    return;
  }
}

// What one write per line costs by itself: the captured bytes written line
// by line, with no checks, through a raw pty read the same way.
void writeLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find("\r\n", from);
    end = end == std::string::npos ? bytes.size() : end + 2;
    for (std::size_t off = from; off < end;) {
      const ssize_t n = ::write(1, bytes.data() + off, end - off);
      if (n <= 0) ::_exit(1);
      off += static_cast<std::size_t>(n);
    }
    from = end;
  }
  ::_exit(0);
}

// `cat` of the captured bytes through a raw pty, read the same way (or,
// with `lineByLine`, writeLines in cat's place).
double catThroughPty(const std::string& file, bool lineByLine = false) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return 0;
  makeRaw(slave);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    ::dup2(slave, 1);
    ::close(slave);
    if (lineByLine) writeLines(file);
    ::execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);
  discardUntilEnd(master);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::waitpid(pid, nullptr, 0);
  ::close(master);
  return seconds;
}

// `cat` of the captured bytes into a loopback TCP connection, read the
// same way as the door's.
double catThroughSocket(const std::string& file) {
  const novra_testing::Listener listener;
  if (listener.port == 0) return 0;
  const int port = listener.port;
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ::_exit(1);
    ::dup2(fd, 1);
    ::close(fd);
    ::execlp("cat", "cat", file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const int conn = listener.accept();
  if (conn >= 0) discardUntilEnd(conn);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::waitpid(pid, nullptr, 0);
  if (conn >= 0) ::close(conn);
  return conn >= 0 ? seconds : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin;
  int listings = 20000;
  int idleSeconds = 4;
  std::string only;  // "pty" or "socket": that line alone
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--bin") bin = argv[i + 1];
    if (a == "--listings") listings = std::atoi(argv[i + 1]);
    if (a == "--idle-seconds") idleSeconds = std::atoi(argv[i + 1]);
    if (a == "--only") only = argv[i + 1];
  }
  if (bin.empty() || listings < 30) {
    std::fprintf(stderr, "usage: output-bench --bin DIR [--listings N>=30] [--idle-seconds S] [--only pty|socket]\n");
    return 2;
  }
  ::setenv("NOVRA_BIN_DIR", bin.c_str(), 1);
  expectedBytes = static_cast<std::size_t>(listings) * 200 + (1 << 20);
  ::signal(SIGPIPE, SIG_IGN);

  novra_testing::TempDir dir;
  novra_testing::copyBuiltPrograms(dir.path());
  door::DoorConfig c;
  c.bbsType = 3;
  c.listDirectory = dir.path() + "/";
  c.downloadDirectory = "NONE";
  c.idleMinutes = 9;
  dir.write("NOVRADEX.CNF", door::formatConfig(c));
  dir.write("pcb/.keep", "");
  dir.write("NOVRA123.LST", listText(listings));

  std::printf("output-bench: %d listings of 212, door through a pty line against cat through a pty\n", listings);
  int failures = 0;
  for (bool colour : {false, true}) {
    if (only == "socket") break;
    const char* mode = colour ? "colour" : "plain";
    // Best of kRuns each, door and cat, as the pty's speed swings with
    // where the scheduler puts the two ends.
    DoorRun best;
    double wakes = -1;
    for (int run = 0; run < kRuns; ++run) {
      DoorRun r = runDoor(dir.path(), colour, !colour && run == 0 ? idleSeconds : 0);
      if (r.wakesPerSecond >= 0) wakes = r.wakesPerSecond;
      if (!r.ok || r.seconds <= 0) {
        best = std::move(r);
        break;
      }
      if (!best.ok || r.seconds < best.seconds) best = std::move(r);
    }
    if (!best.ok || best.seconds <= 0) {
      std::printf("%s: the door's search did not complete; it sent last:\n", mode);
      for (char ch : best.bytes) std::printf(ch >= 32 && ch < 127 ? "%c" : "\\x%02x", ch >= 32 && ch < 127 ? ch : static_cast<unsigned char>(ch));
      std::printf("\n");
      std::printf("ROW|door output through a pty vs cat, %s|%d listings|0|>=%.1f|MISS\n", mode, listings, kOutputGoal);
      ++failures;
      continue;
    }
    const std::string captured = dir.path() + "/captured-" + mode + ".bytes";
    std::ofstream(captured, std::ios::binary) << best.bytes;
    double cat = 0, lines = 0;
    for (int run = 0; run < kRuns; ++run) {
      const double once = catThroughPty(captured), l = catThroughPty(captured, true);
      if (once > 0 && (cat == 0 || once < cat)) cat = once;
      if (l > 0 && (lines == 0 || l < lines)) lines = l;
    }
    const double mb = static_cast<double>(best.bytes.size()) / 1e6;
    const double ratio = cat / best.seconds;
    std::printf("%s: %.2f MB, door %.3f s (%.1f MB/s), cat %.3f s (%.1f MB/s), best of %d\n", mode, mb, best.seconds,
                mb / best.seconds, cat, cat > 0 ? mb / cat : 0.0, kRuns);
    std::printf("%s: the same bytes written one line a write with no checks: %.3f s, %.2f of cat's speed\n", mode,
                lines, lines > 0 ? cat / lines : 0.0);
    std::printf("ROW|door output through a pty vs cat, %s|%d listings|%.2f|>=%.1f|%s\n", mode, listings, ratio,
                kOutputGoal, ratio >= kOutputGoal ? "ok" : "MISS");
    if (wakes >= 0) {
      std::printf("wake-ups at the menu prompt: %.2f per second over %d s\n", wakes, idleSeconds);
      std::printf("ROW|door wake-ups per second at a prompt|%d s|%.2f|<=%.0f|%s\n", idleSeconds, wakes,
                  kWakeGoal, wakes <= kWakeGoal ? "ok" : "MISS");
    }
  }

  // The socket line: the door against cat through the same kind of
  // connection, and with the sysop's screen on against without, each pair
  // run in turns.
  if (only != "pty") {
    DoorRun alone, both;
    double cat = 0;
    const std::string captured = dir.path() + "/captured-socket.bytes";
    // Five rounds: at loopback speed a run takes milliseconds.
    for (int run = 0; run < 5; ++run) {
      DoorRun a = runDoor(dir.path(), false, 0, Line::Socket, false);
      DoorRun b = runDoor(dir.path(), false, 0, Line::Socket, true);
      if (!a.ok || !b.ok) {
        alone = std::move(a);
        both = std::move(b);
        break;
      }
      if (run == 0) std::ofstream(captured, std::ios::binary) << a.bytes;
      const double once = catThroughSocket(captured);
      if (once > 0 && (cat == 0 || once < cat)) cat = once;
      if (!alone.ok || a.seconds < alone.seconds) alone = std::move(a);
      if (!both.ok || b.seconds < both.seconds) both = std::move(b);
    }
    if (!alone.ok || !both.ok) {
      std::printf("socket: the door's search did not complete (%s)\n", !alone.ok ? "caller's screen alone" : "both screens");
      std::printf("ROW|door output through a socket vs cat|%d listings|0|>=0.5|MISS\n", listings);
      std::printf("ROW|door output with the sysop's screen vs without|%d listings|0|>=0.7|MISS\n", listings);
      ++failures;
    } else {
      const double mb = static_cast<double>(alone.bytes.size()) / 1e6;
      std::printf("socket: %.2f MB, door %.3f s (%.1f MB/s), with the sysop's screen %.3f s, cat %.3f s (%.1f MB/s)%s\n",
                  mb, alone.seconds, mb / alone.seconds, both.seconds, cat, cat > 0 ? mb / cat : 0.0,
                  both.bytes == alone.bytes ? "" : "; THE BYTES DIFFER with the sysop's screen");
      const double ratio = cat / alone.seconds, screens = alone.seconds / both.seconds;
      std::printf("ROW|door output through a socket vs cat|%d listings|%.2f|>=0.5|%s\n", listings, ratio,
                  ratio >= 0.5 ? "ok" : "MISS");
      std::printf("ROW|door output with the sysop's screen vs without|%d listings|%.2f|>=0.7|%s\n", listings, screens,
                  screens >= 0.7 && both.bytes == alone.bytes ? "ok" : "MISS");
    }
  }
  std::fflush(stdout);
  return failures == 0 ? 0 : 1;
}

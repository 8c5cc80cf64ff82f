#include "testing/synchronet_host.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

namespace novra_testing {

namespace {

// The node's passthru pair (main.cpp): {Synchronet's end, the door's end}.
bool passthruPair(int ends[2]) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bool ok = listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(listener, 1) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) == 0;
  ends[0] = ok ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  ok = ok && ends[0] >= 0 && ::connect(ends[0], reinterpret_cast<sockaddr*>(&a), len) == 0;
  // Deliberately inheritable: the door gets it by number.
  ends[1] = ok ? ::accept(listener, nullptr, nullptr) : -1;
  if (listener >= 0) ::close(listener);
  return ends[1] >= 0;
}

// cmdstr(): the specifiers this imitation needs, in either case.
std::string commandFor(const SynchronetDoor& d, int handle) {
  std::string out;
  const std::string& in = d.commandLine;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%' || i + 1 >= in.size()) {
      out += in[i];
      continue;
    }
    const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(in[++i])));
    if (code == 'N') out += d.nodeDir;
    if (code == '#') out += std::to_string(d.node);
    if (code == 'H') out += std::to_string(handle);
    if (code == '%') out += '%';
  }
  return out;
}

std::vector<std::string> argvFor(const std::string& command) {
  if (command.find_first_of("<>|;\"") != std::string::npos) return {"/bin/sh", "-c", command};
  std::vector<std::string> argv(1);
  for (char c : command) {
    if (c == ' ') {
      argv.emplace_back();
    } else {
      argv.back() += c;
    }
  }
  return argv;
}

std::vector<std::string> environmentFor(const SynchronetDoor& d) {
  std::vector<std::string> env = hostEnvironment();
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char day[16], month[16];
  std::snprintf(day, sizeof day, " %02d", tm.tm_mday);
  std::snprintf(month, sizeof month, "%02d", tm.tm_mon + 1);
  for (const std::string& v :
       {"DSZLOG=" + d.nodeDir + "PROTOCOL.LOG", "SBBSNODE=" + d.nodeDir, std::string("SBBSCTRL=/sbbs/ctrl/"),
        std::string("SBBSDATA=/sbbs/data/"), std::string("SBBSEXEC=/sbbs/exec/"), "SBBSNNUM=" + std::to_string(d.node),
        std::string("DAY=") + day, std::string("WEEKDAY=") + kDays[tm.tm_wday],
        std::string("MONTHNAME=") + kMonths[tm.tm_mon], std::string("MONTH=") + month,
        "YEAR=" + std::to_string(1900 + tm.tm_year)}) {
    const std::string name = v.substr(0, v.find('=') + 1);
    std::erase_if(env, [&name](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(v);
  }
  return env;
}

// xp_close_inherited_fds(): every descriptor past the standard streams
// but `keep` is closed before the exec.
void closeInherited(int keep) {
  std::vector<int> open;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (dirent* e = ::readdir(d))
      if (std::isdigit(static_cast<unsigned char>(e->d_name[0]))) open.push_back(std::atoi(e->d_name));
    ::closedir(d);
  }
  for (int fd : open)
    if (fd > 2 && fd != keep) ::close(fd);
}

// telnet_interpret() for a caller whose client has not said WILL BINARY.
class SynchronetInput {
 public:
  std::string feed(std::string_view bytes) {
    std::string kept;
    for (char c : bytes) {
      const bool afterCr = lastWasCr_;
      lastWasCr_ = c == '\r';
      if (afterCr && (c == '\n' || c == '\0')) continue;
      kept.push_back(c);
    }
    return telnet_.feed(kept);
  }

 private:
  bool lastWasCr_ = false;
  TelnetInput telnet_;
};

HostLoop startDoor(const SynchronetDoor& d, int callerEnd) {
  HostLoop loop;
  loop.caller = callerEnd;
  int passthru[2] = {-1, -1};
  if (!passthruPair(passthru)) return loop;
  const int doorsSocket = d.standardIo ? -1 : passthru[1];
  {
    std::ofstream drop(d.nodeDir + (d.door32 ? "DOOR32.SYS" : "DOOR.SYS"), std::ios::binary | std::ios::trunc);
    drop << (d.door32 ? synchronetDoor32(d, doorsSocket) : synchronetDoorSys(d));
  }
  const std::vector<std::string> argv = argvFor(commandFor(d, passthru[1]));
  const std::vector<std::string> env = environmentFor(d);
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) return loop;
  loop.discard = err[0];

  if (d.standardIo) {
    termios raw{};
    cfsetispeed(&raw, B19200);
    cfsetospeed(&raw, B19200);
    cfmakeraw(&raw);
    int master = -1, slave = -1;
    if (!openDoorPty(raw, d.rows, d.cols, master, slave)) return loop;
    const int errWrite = err[1];
    loop.door = spawnDoor(argv, env, d.startupDir, [slave, errWrite] {
      takeTerminal(slave);
      for (int fd : {0, 1}) ::dup2(slave, fd);
      ::dup2(errWrite, 2);
      closeInherited(-1);
    });
    ::close(slave);
    ::close(passthru[1]);
    ::close(passthru[0]);  // no passthru for a stdio door; the pty carries the caller
    loop.doorLine = master;
    // xtrn.cpp: SIGHUP, then after 5 s SIGTERM, then after 5 s more SIGKILL.
    loop.onHangUp = {{std::chrono::milliseconds(0), SIGHUP},
                     {std::chrono::seconds(5), SIGTERM},
                     {std::chrono::seconds(10), SIGKILL}};
  } else {
    const int errWrite = err[1], keep = passthru[1];
    loop.door = spawnDoor(argv, env, d.startupDir, [errWrite, keep] {
      ::setsid();
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(errWrite, 2);
      closeInherited(keep);
    });
    ::close(passthru[1]);
    loop.doorLine = passthru[0];
    loop.closeLineOnHangUp = true;  // passthru_thread ends with the call and closes its end
  }
  ::close(err[1]);
  loop.toCaller = doubledIac;
  auto input = std::make_shared<SynchronetInput>();
  loop.toDoor = [input](std::string_view bytes) { return input->feed(bytes); };
  return loop;
}

}  // namespace

std::string synchronetDoor32(const SynchronetDoor& d, int handle) {
  return std::string(handle >= 0 ? "2" : "0") + "\n" + std::to_string(handle) +
         "\n38400\nSynchronet BBS for Linux  Version 3.22a\n1\n" + d.name + "\n" + d.name + "\n" +
         std::to_string(d.level) + "\n" + std::to_string(d.minutesLeft) + "\n1\n" + std::to_string(d.node) + "\n";
}

std::string synchronetDoorSys(const SynchronetDoor& d) {
  const std::string node = std::to_string(d.node);
  const std::vector<std::string> lines = {
      "COM1:", "38400", "8", node, "38400", "Y", "Y", "Y", "Y", d.name, d.location, "555-555-5555", "555-555-5555",
      "", std::to_string(d.level), "12", "12/01/26", std::to_string(d.minutesLeft * 60),
      std::to_string(d.minutesLeft), "GR", std::to_string(d.rows), "N", "", "0", "12/31/99", "1",
      std::string(1, d.protocol), "0", "0", "0", "1024", "01/01/70", d.nodeDir, "/sbbs/data/", "Sysop", d.name,
      "00:00", "Y", "N", "Y", "7", "0", "12/01/26", "12:00", "12:00", "999", "0", "0", "0", "", "0", "0"};
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

bool startUnderSynchronet(HostedCall& call, const SynchronetDoor& door) {
  return startHost(call, [&door](int callerEnd) { return startDoor(door, callerEnd); });
}

}  // namespace novra_testing

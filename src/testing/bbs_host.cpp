#include "testing/bbs_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "testing/headless_program.h"

extern char** environ;

namespace novra_testing {

namespace {

constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int statusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

int endedDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

HostedCall::~HostedCall() {
  hangUp();
  if (host > 0) finishChild(host);
}

void HostedCall::hangUp() {
  if (caller.fd >= 0) ::close(caller.fd);
  caller.fd = -1;
}

int HostedCall::end() {
  const int status = finishChild(host, caller.fd >= 0 ? &caller : nullptr);
  host = -1;
  return status;
}

std::string doubledIac(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 64);
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) == kIac) out.push_back(c);
  }
  return out;
}

std::string TelnetInput::feed(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::kData:
        if (c == kIac) {
          state_ = State::kIac;
        } else {
          out.push_back(ch);
        }
        break;
      case State::kIac:
        if (c == kIac) out.push_back(ch);
        state_ = c == kSb ? State::kSub : (c >= kWill && c <= kDont) ? State::kOption : State::kData;
        break;
      case State::kOption:
        state_ = State::kData;
        break;
      case State::kSub:
        if (c == kIac) state_ = State::kSubIac;
        break;
      case State::kSubIac:
        state_ = c == kSe ? State::kData : State::kSub;
        break;
    }
  }
  return out;
}

std::vector<std::string> hostEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("NOVRADEX_", 0) == 0 || entry.rfind("DSZLOG=", 0) == 0 || entry.rfind("PCBDOOR=", 0) == 0) continue;
    env.push_back(entry);
  }
  return env;
}

pid_t spawnDoor(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& workDir,
                const std::function<void()>& setup) {
  std::vector<std::string> words = argv, vars = env;
  std::vector<char*> args, envp;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (setup) setup();
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(126);
    if (!words.empty()) {
      // execvpe looks the program up on the PATH of the environment it is
      // given, as the hosts' own exec calls do.
      ::execvpe(args[0], args.data(), envp.data());
    }
    ::_exit(127);
  }
  return pid;
}

bool openDoorPty(const termios& settings, int rows, int cols, int& master, int& slave) {
  termios t = settings;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (::openpty(&master, &slave, nullptr, &t, &size) != 0) return false;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  return true;
}

void takeTerminal(int slave) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
}

void runHost(HostLoop& l) {
  ::signal(SIGPIPE, SIG_IGN);
  const int ended = endedDescriptor(l.door);
  bool callerOpen = l.caller >= 0;
  bool lineReadable = true;  // false once a pty master reads EIO: nobody holds the door's side
  std::chrono::steady_clock::time_point hungUpAt;
  std::size_t nextSignal = l.onHangUp.size();  // none pending until the caller hangs up
  char buf[65536];

  auto toCaller = [&](std::string_view bytes) {
    if (!callerOpen) return;
    const std::string out = l.toCaller ? l.toCaller(bytes) : std::string(bytes);
    writeAll(l.caller, out);
  };
  // What the door wrote up to its end reaches the caller before the host
  // goes on.
  auto drainLine = [&] {
    if (l.doorLine < 0 || !lineReadable) return;
    for (;;) {
      pollfd p{l.doorLine, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) return;
      const ssize_t n = ::read(l.doorLine, buf, sizeof buf);
      if (n <= 0) return;
      toCaller(std::string_view(buf, static_cast<std::size_t>(n)));
    }
  };

  for (;;) {
    pollfd fds[5];
    int count = 0, endedAt = -1, callerAt = -1, lineAt = -1, listenAt = -1, discardAt = -1;
    auto add = [&](int fd, int& at) {
      if (fd < 0) return;
      at = count;
      fds[count++] = pollfd{fd, POLLIN, 0};
    };
    add(ended, endedAt);
    if (callerOpen) add(l.caller, callerAt);
    if (lineReadable) add(l.doorLine, lineAt);
    if (l.doorLine < 0) add(l.listener, listenAt);
    add(l.discard, discardAt);

    int timeout = -1;
    if (nextSignal < l.onHangUp.size()) {
      const auto due = hungUpAt + l.onHangUp[nextSignal].after;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<long long>(0, left.count()));
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(count), timeout);
    if (ready < 0 && errno != EINTR) break;

    if (nextSignal < l.onHangUp.size() &&
        std::chrono::steady_clock::now() >= hungUpAt + l.onHangUp[nextSignal].after) {
      // Only while the door runs: the host asks first whether it has ended.
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(l.door), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
        ::kill(l.door, l.onHangUp[nextSignal].signal);
      ++nextSignal;
    }
    if (ready <= 0) continue;

    if (endedAt >= 0 && fds[endedAt].revents != 0) {
      drainLine();
      int status = 0;
      while (::waitpid(l.door, &status, 0) < 0 && errno == EINTR) {
      }
      ::_exit(statusOf(status));
    }
    if (listenAt >= 0 && fds[listenAt].revents != 0) {
      l.doorLine = ::accept4(l.listener, nullptr, nullptr, SOCK_CLOEXEC);
      ::close(l.listener);
      l.listener = -1;
    }
    if (callerAt >= 0 && fds[callerAt].revents != 0) {
      const ssize_t n = ::read(l.caller, buf, sizeof buf);
      if (n <= 0) {
        callerOpen = false;
        ::close(l.caller);
        hungUpAt = std::chrono::steady_clock::now();
        nextSignal = 0;
        if (l.closeLineOnHangUp && l.doorLine >= 0) {
          ::close(l.doorLine);
          l.doorLine = -1;
          lineReadable = false;
        }
      } else if (l.doorLine >= 0) {
        const std::string_view bytes(buf, static_cast<std::size_t>(n));
        writeAll(l.doorLine, l.toDoor ? l.toDoor(bytes) : std::string(bytes));
      }
    }
    if (lineAt >= 0 && fds[lineAt].revents != 0 && l.doorLine >= 0) {
      const ssize_t n = ::read(l.doorLine, buf, sizeof buf);
      if (n > 0) {
        toCaller(std::string_view(buf, static_cast<std::size_t>(n)));
      } else if (n < 0 && errno == EIO) {
        lineReadable = false;  // a pty whose other side nobody holds now
      } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        ::close(l.doorLine);
        l.doorLine = -1;
        lineReadable = false;
        if (l.onLineClosed != 0) ::kill(l.door, l.onLineClosed);
      }
    }
    if (discardAt >= 0 && fds[discardAt].revents != 0) {
      if (::read(l.discard, buf, sizeof buf) <= 0) l.discard = -1;
    }
  }
  ::_exit(127);
}

bool startHost(HostedCall& call, const std::function<HostLoop(int callerEnd)>& start) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  const pid_t host = ::fork();
  if (host == 0) {
    ::setsid();
    ::close(report[0]);
    ::close(ends[1]);
    HostLoop loop = start(ends[0]);
    const ssize_t sent = ::write(report[1], &loop.door, sizeof loop.door);
    ::close(report[1]);
    if (loop.door <= 0 || sent != sizeof loop.door) ::_exit(127);
    runHost(loop);
  }
  ::close(report[1]);
  ::close(ends[0]);
  call.host = host;
  call.caller.fd = ends[1];
  pid_t door = -1;
  pollfd p{report[0], POLLIN, 0};
  if (host > 0 && ::poll(&p, 1, 20000) == 1 && ::read(report[0], &door, sizeof door) == sizeof door) call.door = door;
  ::close(report[0]);
  return call.door > 0;
}

}  // namespace novra_testing

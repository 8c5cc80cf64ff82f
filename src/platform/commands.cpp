#include "platform/commands.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string_view>
#include <thread>

namespace platform {

namespace {

// The program's data channel, when the door reads it.
struct DataPipe {
  int fd = -1;  // the write end, in the child
  DataChannel channel = DataChannel::StandardOutput;
};

// Descriptors the child still needs are moved up here before the low
// numbers are set up, so that none of them is overwritten on the way.
constexpr int kFirstFreeDescriptor = 10;

void redirect(const char* path, int flags, int target) {
  int fd = ::open(path, flags);
  if (fd < 0) return;
  if (fd != target) {
    ::dup2(fd, target);
    ::close(fd);
  }
}

int movedUp(int fd) {
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
  return moved >= 0 ? moved : fd;
}

// The door's environment with `set` ("NAME=value") put over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& set) {
  auto nameOf = [](std::string_view v) { return v.substr(0, v.find('=')); };
  std::vector<std::string> all;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view v(*e);
    bool replaced = false;
    for (const std::string& s : set) replaced = replaced || nameOf(s) == nameOf(v);
    if (!replaced) all.emplace_back(v);
  }
  all.insert(all.end(), set.begin(), set.end());
  return all;
}

// Everything from fork to exec uses only async-signal-safe calls.
[[noreturn]] void startChild(const char* file, char* const* argv, char* const* envp, bool searchPath,
                             const RunOptions& options, int reportFd, DataPipe data) {
  ::signal(SIGPIPE, SIG_DFL);  // ignored here; the program expects the default
  ::signal(SIGXFSZ, SIG_DFL);
  reportFd = movedUp(reportFd);
  if (data.fd >= 0) data.fd = movedUp(data.fd);
  const int output = options.outputFd >= 0 ? movedUp(options.outputFd) : -1;
  int err = 0;
  if (options.noTerminal) {
    ::setsid();
  } else if (options.ownGroup) {
    ::setpgid(0, 0);
  }
  if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) err = errno;
  if (err == 0) {
    if (options.stdinFromNull) redirect("/dev/null", O_RDONLY, 0);
    if (data.fd >= 0) {
      if (data.channel == DataChannel::StandardOutput) {
        ::dup2(data.fd, 1);
      } else {
        redirect("/dev/null", O_WRONLY, 1);
        ::dup2(data.fd, kDataDescriptor);
      }
      redirect("/dev/null", O_WRONLY, 2);
    } else if (output >= 0) {
      ::dup2(output, 1);
      ::dup2(output, 2);
    } else if (options.discardOutput) {
      redirect("/dev/null", O_WRONLY, 1);
      ::dup2(1, 2);
    }
    if (options.lineFd == kLineDescriptor) {
      const int flags = ::fcntl(kLineDescriptor, F_GETFD);
      if (flags >= 0) ::fcntl(kLineDescriptor, F_SETFD, flags & ~FD_CLOEXEC);
    } else if (options.lineFd >= 0) {
      ::dup2(options.lineFd, kLineDescriptor);  // the copy is open across exec
    }
    for (int fd : options.inheritFds) {
      int flags = ::fcntl(fd, F_GETFD);
      if (flags >= 0) ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    if (searchPath) {
      ::execvpe(file, argv, envp);
    } else {
      ::execve(file, argv, envp);
    }
    err = errno;
  }
  ssize_t ignored = ::write(reportFd, &err, sizeof err);
  (void)ignored;
  ::_exit(kNotRun);
}

// Hands what arrives on `fd` to the sink until the program closes it; a
// sink that refuses more closes the door's end, so the program is not left
// waiting to write.
void readAll(int fd, const DataSink& sink) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!sink(std::string_view(buf, static_cast<std::size_t>(n)))) break;
  }
  ::close(fd);
}

// A descriptor that polls readable once the child has ended, or -1.
int endedDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  return fd >= 0 ? static_cast<int>(fd) : -1;
#else
  (void)pid;
  return -1;
#endif
}

using SteadyClock = std::chrono::steady_clock;

int millisLeft(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the child has ended (not reaped: its number stays its own)
// or the deadline has passed; true when it has ended.
bool endedBy(pid_t pid, int ended, SteadyClock::time_point deadline) {
  for (;;) {
    if (ended >= 0) {
      pollfd p{ended, POLLIN, 0};
      const int n = ::poll(&p, 1, millisLeft(deadline));
      if (n > 0) return true;
      if (n == 0) return false;
      if (errno != EINTR) return false;
      continue;
    }
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
      return true;
    if (millisLeft(deadline) == 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Once the program itself is reaped: whatever is left of its group gets
// the polite signal (unless it had it), the rest of the grace, then the
// forced one. A group with members keeps its number from being reused.
void endLeftovers(pid_t group, bool termSent, SteadyClock::time_point deadline) {
  if (::kill(-group, 0) != 0) return;
  if (!termSent) ::kill(-group, SIGTERM);
  while (::kill(-group, 0) == 0 && millisLeft(deadline) > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (::kill(-group, 0) == 0) ::kill(-group, SIGKILL);
}

int runProgram(const std::vector<std::string>& args, bool searchPath, const RunOptions& options,
               const DataSink* sink = nullptr, DataChannel channel = DataChannel::StandardOutput,
               const Companion* companion = nullptr) {
  if (args.empty() || args[0].empty()) return kNotRun;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The environment made before the fork: the child may only exec.
  const std::vector<std::string> variables = environmentWith(options.variables);
  std::vector<char*> envp;
  envp.reserve(variables.size() + 1);
  for (const auto& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);

  int data[2] = {-1, -1};
  if (sink != nullptr && ::pipe2(data, O_CLOEXEC) != 0) return kNotRun;
  // Tells a program that could not be started from one that ran and failed.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    if (sink != nullptr) {
      ::close(data[0]);
      ::close(data[1]);
    }
    return kNotRun;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {report[0], report[1], data[0], data[1]})
      if (fd >= 0) ::close(fd);
    return kNotRun;
  }
  if (pid == 0) {
    ::close(report[0]);
    if (data[0] >= 0) ::close(data[0]);
    startChild(argv[0], argv.data(), envp.data(), searchPath, options, report[1], DataPipe{data[1], channel});
  }
  // Also here, so that the group exists before anything signals it.
  if (options.ownGroup && !options.noTerminal) ::setpgid(pid, pid);
  ::close(report[1]);
  if (data[1] >= 0) ::close(data[1]);
  int childErr = 0;
  ssize_t got;
  do got = ::read(report[0], &childErr, sizeof childErr);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (sink != nullptr) readAll(data[0], *sink);
  bool endIt = false;
  const int ended = companion != nullptr && *companion ? endedDescriptor(pid) : -1;
  if (companion != nullptr && *companion) endIt = (*companion)(ended);
  const bool group = options.ownGroup || options.noTerminal;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kEndGraceMs);
  if (endIt) {
    ::kill(group ? -pid : pid, SIGTERM);
    if (!endedBy(pid, ended, deadline)) ::kill(group ? -pid : pid, SIGKILL);
  }
  if (ended >= 0) ::close(ended);

  int status = 0;
  pid_t r;
  do r = ::waitpid(pid, &status, 0);
  while (r < 0 && errno == EINTR);
  if (group && (endIt || options.ownGroup))
    endLeftovers(pid, endIt, endIt ? deadline : SteadyClock::now() + std::chrono::milliseconds(kEndGraceMs));
  if (r < 0 || got > 0) return kNotRun;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kNotRun;
}

}  // namespace

std::string dataDescriptorName() { return "/dev/fd/" + std::to_string(kDataDescriptor); }

int SystemCommandRunner::runShell(const std::string& commandLine, const RunOptions& options) {
  return runProgram({"/bin/sh", "-c", commandLine}, false, options);
}

int SystemCommandRunner::run(const std::vector<std::string>& argv, const RunOptions& options) {
  return runProgram(argv, true, options);
}

int SystemCommandRunner::runReading(const std::vector<std::string>& argv, const RunOptions& options,
                                    DataChannel channel, const DataSink& sink) {
  return runProgram(argv, true, options, &sink, channel);
}

int SystemCommandRunner::runAlongside(const std::vector<std::string>& argv, const RunOptions& options,
                                      const Companion& companion) {
  return runProgram(argv, true, options, nullptr, DataChannel::StandardOutput, &companion);
}

}  // namespace platform

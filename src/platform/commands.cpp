#include "platform/commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

void redirect(const char* path, int flags, int target) {
  int fd = ::open(path, flags);
  if (fd < 0) return;
  if (fd != target) {
    ::dup2(fd, target);
    ::close(fd);
  }
}

// Everything from fork to exec uses only async-signal-safe calls.
[[noreturn]] void startChild(const char* file, char* const* argv, bool searchPath, const RunOptions& options,
                             int reportFd) {
  ::signal(SIGPIPE, SIG_DFL);  // ignored here; the program expects the default
  int err = 0;
  if (options.noTerminal) ::setsid();
  if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) err = errno;
  if (err == 0) {
    if (options.stdinFromNull) redirect("/dev/null", O_RDONLY, 0);
    if (options.outputFd >= 0) {
      ::dup2(options.outputFd, 1);
      redirect("/dev/null", O_WRONLY, 2);
    } else if (options.discardOutput) {
      redirect("/dev/null", O_WRONLY, 1);
      ::dup2(1, 2);
    }
    for (int fd : options.inheritFds) {
      int flags = ::fcntl(fd, F_GETFD);
      if (flags >= 0) ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    if (searchPath) {
      ::execvp(file, argv);
    } else {
      ::execv(file, argv);
    }
    err = errno;
  }
  ssize_t ignored = ::write(reportFd, &err, sizeof err);
  (void)ignored;
  ::_exit(kNotRun);
}

int runProgram(const std::vector<std::string>& args, bool searchPath, const RunOptions& options) {
  if (args.empty() || args[0].empty()) return kNotRun;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Tells a program that could not be started from one that ran and failed.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return kNotRun;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return kNotRun;
  }
  if (pid == 0) {
    ::close(report[0]);
    startChild(argv[0], argv.data(), searchPath, options, report[1]);
  }
  ::close(report[1]);
  int childErr = 0;
  ssize_t got;
  do got = ::read(report[0], &childErr, sizeof childErr);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  pid_t r;
  do r = ::waitpid(pid, &status, 0);
  while (r < 0 && errno == EINTR);
  if (r < 0 || got > 0) return kNotRun;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kNotRun;
}

}  // namespace

std::string inheritedFileName(int fd) { return "/dev/fd/" + std::to_string(fd); }

int SystemCommandRunner::runShell(const std::string& commandLine, const RunOptions& options) {
  return runProgram({"/bin/sh", "-c", commandLine}, false, options);
}

int SystemCommandRunner::run(const std::vector<std::string>& argv, const RunOptions& options) {
  return runProgram(argv, true, options);
}

}  // namespace platform

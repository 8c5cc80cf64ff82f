#include "testing/headless_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "testing/line_peer.h"

namespace novra_testing {

void applyEnvironment(const std::vector<std::string>& env) {
  for (const char* name : {"NOVRADEX_LINE", "NOVRADEX_LOCAL", "PCBDOOR"}) ::unsetenv(name);
  for (const std::string& e : env) {
    const auto eq = e.find('=');
    if (eq == std::string::npos) {
      ::unsetenv(e.c_str());
    } else {
      ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  }
}

pid_t startChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();
    if (!setup.workDir.empty() && ::chdir(setup.workDir.c_str()) != 0) ::_exit(126);
    if (setup.terminal >= 0) {
      ::ioctl(setup.terminal, TIOCSCTTY, 0);
      for (int fd : {0, 1, 2}) ::dup2(setup.terminal, fd);
    } else {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(setup.in >= 0 ? setup.in : null, 0);
      ::dup2(setup.out >= 0 ? setup.out : null, 1);
      ::dup2(setup.err >= 0 ? setup.err : null, 2);
    }
    if (setup.line >= 0) {
      if (setup.line != 3) ::dup2(setup.line, 3);
      ::fcntl(3, F_SETFD, 0);  // the program inherits its line
    }
    std::vector<std::string> env = setup.env;
    if (setup.line >= 0) env.insert(env.begin(), "NOVRADEX_LINE=fd:3");
    applyEnvironment(env);
    if (setup.beforeExec) setup.beforeExec();
    execProgram(argv);
  }
  return pid;
}

pid_t startOnTelnetSocket(const std::vector<std::string>& argv, LinePeer& caller) {
  ChildSetup setup;
  setup.line = caller.openSocketPair();
  if (setup.line < 0) return -1;
  setup.env = {"NOVRADEX_TELNET=1"};
  const pid_t pid = startChild(argv, setup);
  ::close(setup.line);
  const timeval stalled{20, 0};
  ::setsockopt(caller.fd, SOL_SOCKET, SO_SNDTIMEO, &stalled, sizeof stalled);
  return pid;
}

pid_t startReceiver(int fd, const std::string& dir, int otherEnd) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (otherEnd >= 0) ::close(otherEnd);
    ::dup2(fd, 0);
    ::dup2(fd, 1);
    if (fd > 1) ::close(fd);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execlp("rz", "rz", "--binary", "--quiet", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

void execProgram(const std::vector<std::string>& argv) {
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (auto& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  if (!words.empty()) ::execv(args[0], args.data());
  ::_exit(127);
}

pid_t startHeadless(const std::vector<std::string>& argv, int in, int out, int err,
                    const std::vector<std::string>& env) {
  ChildSetup setup;
  setup.in = in;
  setup.out = out;
  setup.err = err;
  setup.env = env;
  return startChild(argv, setup);
}

HeadlessRun runHeadless(const std::vector<std::string>& argv, ChildSetup setup) {
  HeadlessRun run;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  setup.out = out[1];
  setup.err = err[1];
  const pid_t pid = startChild(argv, setup);
  ::close(out[1]);
  ::close(err[1]);
  run.out = readToEnd(out[0]);
  run.err = readToEnd(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  run.status = finishChild(pid);
  return run;
}

std::string readToEnd(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  return s;
}

int finishChild(pid_t pid, LinePeer* keepReading) {
  // Never "any child" nor kill(-1): a call's end asked twice must not take
  // every process of the user with it.
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    int st = 0;
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      // What the program wrote just before it ended is still on its way.
      if (keepReading && keepReading->fd >= 0)
        keepReading->waitUntil([] { return false; }, std::chrono::milliseconds(100));
      return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &st, 0);
      return -1;
    }
    if (keepReading && keepReading->fd >= 0) keepReading->waitUntil([] { return false; }, std::chrono::milliseconds(5));
    ::poll(nullptr, 0, 5);
  }
}

}  // namespace novra_testing

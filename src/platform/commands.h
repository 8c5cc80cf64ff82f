// The command interpreter's role: external programs the door starts and
// waits for (extractors, the sysop's SEND.BAT, the packer).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct RunOptions {
  bool stdinFromNull = true;   // the program must not wait for input
  bool discardOutput = false;  // " > NUL": stdout and stderr to /dev/null
  int outputFd = -1;           // stdout into this descriptor, stderr to /dev/null
  bool noTerminal = false;     // a session of its own: the program cannot open the
                               // sysop's terminal (to ask for a password, say)
  std::string workDir;         // empty: the current directory
  std::vector<int> inheritFds; // descriptors left open for the program (the caller's line)
};

// The name by which a started program opens a descriptor it inherited
// (inheritFds), for a program that writes its output only to a named file.
std::string inheritedFileName(int fd);

// Exit status of the program; kNotRun when it could not be started.
inline constexpr int kNotRun = 127;

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // The sysop's own command text through /bin/sh -c (COMSPEC /C). Only for
  // texts the sysop wrote; never for anything built from outside input.
  virtual int runShell(const std::string& commandLine, const RunOptions& options) = 0;
  // A program with an argument vector and no shell; argv[0] is looked up on PATH.
  virtual int run(const std::vector<std::string>& argv, const RunOptions& options) = 0;
};

class SystemCommandRunner final : public CommandRunner {
 public:
  int runShell(const std::string& commandLine, const RunOptions& options) override;
  int run(const std::vector<std::string>& argv, const RunOptions& options) override;
};

// Test double: records every call and answers with a preset status; an
// optional action stands in for what the program would have done.
class FakeCommandRunner final : public CommandRunner {
 public:
  struct Call {
    bool shell = false;
    std::string commandLine;
    std::vector<std::string> argv;
    RunOptions options;
  };
  std::vector<Call> calls;
  int status = 0;
  std::function<void(const Call&)> action;

  int runShell(const std::string& commandLine, const RunOptions& options) override {
    calls.push_back({true, commandLine, {}, options});
    if (action) action(calls.back());
    return status;
  }
  int run(const std::vector<std::string>& argv, const RunOptions& options) override {
    calls.push_back({false, {}, argv, options});
    if (action) action(calls.back());
    return status;
  }
};

}  // namespace platform

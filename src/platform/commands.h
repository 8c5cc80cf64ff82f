// The command interpreter's role: external programs the door starts and
// waits for (extractors, the sysop's SEND.BAT, the packer).
#pragma once

#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RunOptions {
  bool stdinFromNull = true;   // the program must not wait for input
  bool discardOutput = false;  // " > NUL": stdout and stderr to /dev/null
  bool noTerminal = false;     // a session of its own: the program cannot open the
                               // sysop's terminal (to ask for a password, say)
  std::string workDir;         // empty: the current directory
  std::vector<int> inheritFds; // descriptors left open for the program
  // The caller's line, given to the program as descriptor kLineDescriptor
  // whatever its number in the door: a shell script reaches it as <&3, and
  // POSIX shells such as dash take only one-digit descriptors there.
  int lineFd = -1;
  // Standard output and error to this descriptor (the door shows what
  // arrives); -1: as discardOutput says.
  int outputFd = -1;
  // A process group of its own, ended whole when the program is: the
  // polite signal (SIGTERM), then after kEndGrace the forced one (SIGKILL)
  // for whatever is left. Also what the program left behind when it ended.
  bool ownGroup = false;
  // "NAME=value": set for this program only, over the door's own
  // environment (which stays as it is).
  std::vector<std::string> variables;
};
inline constexpr int kLineDescriptor = 3;
inline constexpr int kEndGraceMs = 1000;

// Where a program run by runReading writes the data the door takes: its
// standard output, or the descriptor kDataDescriptor, which it opens by
// the name dataDescriptorName() (a program whose standard output carries
// its messages).
enum class DataChannel { StandardOutput, NamedDescriptor };
inline constexpr int kDataDescriptor = 3;
std::string dataDescriptorName();

// Takes a program's data as it arrives; false stops taking it (the program
// then finds its output closed).
using DataSink = std::function<bool(std::string_view)>;

// Works in the door while a program runs (the relay of a transfer program's
// line): `ended` polls readable once the program has ended, -1 when the
// system cannot tell. It returns when it is done with the program: true
// when the program is to be ended (its caller is gone), false to wait for it.
using Companion = std::function<bool(int ended)>;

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
  // As run(), handing what the program writes to `channel` to `sink` as it
  // comes, so that the door itself writes it where it belongs. Standard
  // error goes to /dev/null, and so does standard output when it is not
  // the channel.
  virtual int runReading(const std::vector<std::string>& argv, const RunOptions& options, DataChannel channel,
                         const DataSink& sink) = 0;
  // As run(), with `companion` called once the program has started; the
  // program is waited for when the companion has returned, or ended (its
  // whole group with RunOptions::ownGroup) when the companion says so.
  virtual int runAlongside(const std::vector<std::string>& argv, const RunOptions& options,
                           const Companion& companion) = 0;
};

class SystemCommandRunner final : public CommandRunner {
 public:
  int runShell(const std::string& commandLine, const RunOptions& options) override;
  int run(const std::vector<std::string>& argv, const RunOptions& options) override;
  int runReading(const std::vector<std::string>& argv, const RunOptions& options, DataChannel channel,
                 const DataSink& sink) override;
  int runAlongside(const std::vector<std::string>& argv, const RunOptions& options,
                   const Companion& companion) override;
};

// Test double: records every call and answers with a preset status; an
// optional action stands in for what the program would have done, and
// `data` is what it writes to its data channel.
class FakeCommandRunner final : public CommandRunner {
 public:
  struct Call {
    bool shell = false;
    std::string commandLine;
    std::vector<std::string> argv;
    RunOptions options;
    bool reading = false;  // runReading, with this channel
    DataChannel channel = DataChannel::StandardOutput;
    bool alongside = false;  // runAlongside
  };
  std::vector<Call> calls;
  int status = 0;
  std::string data;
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
  int runReading(const std::vector<std::string>& argv, const RunOptions& options, DataChannel channel,
                 const DataSink& sink) override {
    calls.push_back({false, {}, argv, options, true, channel});
    if (action) action(calls.back());
    if (!data.empty() && sink) sink(data);
    return status;
  }
  // The companion runs after the action, with the program already ended;
  // endAsked records whether it asked for the program's end.
  bool endAsked = false;
  int runAlongside(const std::vector<std::string>& argv, const RunOptions& options,
                   const Companion& companion) override {
    calls.push_back({false, {}, argv, options});
    calls.back().alongside = true;
    if (action) action(calls.back());
    if (companion) {
      int ended[2];
      if (::pipe(ended) == 0) {
        ::close(ended[1]);
        endAsked = companion(ended[0]);
        ::close(ended[0]);
      } else {
        endAsked = companion(-1);
      }
    }
    return status;
  }
};

}  // namespace platform

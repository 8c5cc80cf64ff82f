#include "platform/line_relay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/line_test_support.h"
#include "platform/signals.h"

namespace platform {
namespace {

using testing::bytesOf;

std::string everyByte(int times) {
  std::string s;
  for (int t = 0; t < times; ++t)
    for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
  return s;
}

std::string doubled255(const std::string& in) {
  std::string out;
  for (char c : in) {
    out.push_back(c);
    if (static_cast<unsigned char>(c) == 255) out.push_back(c);
  }
  return out;
}

void writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// What waits on `fd` now, without blocking.
std::string waiting(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  ::fcntl(fd, F_SETFL, flags);
  return got;
}

// Both ends of a caller's line: the door's (what the relay works on) and
// the caller's.
struct LineEnds {
  RelayLine door;
  int callerWrites = -1;
  int callerReads = -1;
  std::vector<int> all;
  ~LineEnds() {
    for (int fd : all)
      if (fd >= 0) ::close(fd);
  }
  void callerHangsUp() {
    for (int& fd : all)
      if (fd == callerWrites || fd == callerReads) {
        ::close(fd);
        fd = -1;
      }
  }
};

struct LineKind {
  const char* name;
  void (*make)(LineEnds&);
};

const LineKind kLineKinds[] = {
    {"OneSocket",
     [](LineEnds& e) {
       int sv[2];
       ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
       e.door = {sv[0], sv[0]};
       e.callerWrites = e.callerReads = sv[1];
       e.all = {sv[0], sv[1]};
     }},
    {"TwoPipes",
     [](LineEnds& e) {
       int in[2], out[2];
       ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
       ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
       e.door = {in[0], out[1]};
       e.callerWrites = in[1];
       e.callerReads = out[0];
       e.all = {in[0], in[1], out[0], out[1]};
     }},
};

// The transfer program's stand-in: a child that reads `expect` bytes (or
// up to the end of its line), reports them to the test, writes `output`
// and ends. `ended` reads its end; `report` what it read.
struct ProgramDouble {
  pid_t pid = -1;
  int ended = -1;
  int report = -1;

  ProgramDouble(int programFd, std::size_t expect, const std::string& output) {
    int endedPipe[2], reportPipe[2];
    if (::pipe2(endedPipe, O_CLOEXEC) != 0 || ::pipe2(reportPipe, O_CLOEXEC) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::alarm(20);  // a broken relay must not hang the suite
      // Only its own end and its report stay open here, as after an exec.
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != programFd && fd != reportPipe[1] && fd != endedPipe[1]) ::close(fd);
      std::string got;
      char buf[4096];
      while (got.size() < expect) {
        const ssize_t n = ::read(programFd, buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
      }
      writeAll(reportPipe[1], got);
      writeAll(programFd, output);
      ::_exit(0);
    }
    ::close(endedPipe[1]);
    ::close(reportPipe[1]);
    ended = endedPipe[0];
    report = reportPipe[0];
  }
  // What the program read; waits for its end.
  std::string finish() {
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    pid = -1;
    std::string got = waiting(report);
    return got;
  }
  ~ProgramDouble() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (ended >= 0) ::close(ended);
    if (report >= 0) ::close(report);
  }
};

class LineRelayTest : public ::testing::TestWithParam<LineKind> {
 protected:
  void SetUp() override { GetParam().make(line); }
  LineEnds line;
};

TEST_P(LineRelayTest, TheProgramSpeaksPlainBytesAndTheCallerTelnet) {
  // From the caller: data with a doubled 255, negotiation, a subnegotiation,
  // NOP between the Ctrl-X of an abort.
  const std::string fromCaller = "rz" + bytesOf({255, 255}) + "x" + bytesOf({255, 253, 0, 255, 251, 3}) +
                                 bytesOf({255, 250, 24, 0}) + "ANSI" + bytesOf({255, 240}) + bytesOf({24, 24, 255, 241, 24, 24, 24});
  const std::string forProgram = "rz" + bytesOf({255}) + "x" + bytesOf({24, 24, 24, 24, 24});
  const std::string fromProgram = everyByte(4);
  const int flagsBefore = ::fcntl(line.door.in, F_GETFL);

  LineRelay relay;
  ASSERT_GE(relay.programFd(), 0);
  ProgramDouble program(relay.programFd(), forProgram.size(), fromProgram);
  ASSERT_GT(program.pid, 0);
  writeAll(line.callerWrites, fromCaller);

  EXPECT_EQ(relay.run(line.door, program.ended), RelayEnd::kProgramEnded);
  EXPECT_EQ(program.finish(), forProgram);
  EXPECT_EQ(waiting(line.callerReads), doubled255(fromProgram));
  EXPECT_EQ(::fcntl(line.door.in, F_GETFL), flagsBefore);
}

TEST_P(LineRelayTest, ACallerWhoHangsUpLeavesTheProgramItsLastBytesAndThenTheEnd) {
  LineRelay relay;
  ASSERT_GE(relay.programFd(), 0);
  ProgramDouble program(relay.programFd(), 1 << 20, "");
  ASSERT_GT(program.pid, 0);
  writeAll(line.callerWrites, std::string(8, '\x18'));
  line.callerHangsUp();

  EXPECT_EQ(relay.run(line.door, program.ended), RelayEnd::kCallerGone);
  EXPECT_EQ(program.finish(), std::string(8, '\x18'));
}

TEST_P(LineRelayTest, AnEndedProgramIsNotWaitedForWhenSomethingStillHoldsItsEnd) {
  LineRelay relay;
  ASSERT_GE(relay.programFd(), 0);
  // A child left behind by the program still holds the end; it wrote last.
  const int heldByAChild = ::fcntl(relay.programFd(), F_DUPFD_CLOEXEC, 0);
  ASSERT_GE(heldByAChild, 0);
  writeAll(heldByAChild, "OO" + bytesOf({255}));
  int ended[2];
  ASSERT_EQ(::pipe2(ended, O_CLOEXEC), 0);
  ::close(ended[1]);

  EXPECT_EQ(relay.run(line.door, ended[0]), RelayEnd::kProgramEnded);
  EXPECT_EQ(waiting(line.callerReads), "OO" + bytesOf({255, 255}));
  ::close(ended[0]);
  ::close(heldByAChild);
}

TEST_P(LineRelayTest, WithoutTelnetEveryByteGoesThroughAsItIs) {
  const std::string fromCaller = "rz" + everyByte(2);
  const std::string fromProgram = everyByte(4) + "OO";
  line.door.telnet = false;
  LineRelay relay;
  ASSERT_GE(relay.programFd(), 0);
  ProgramDouble program(relay.programFd(), fromCaller.size(), fromProgram);
  ASSERT_GT(program.pid, 0);
  writeAll(line.callerWrites, fromCaller);

  EXPECT_EQ(relay.run(line.door, program.ended), RelayEnd::kProgramEnded);
  EXPECT_EQ(program.finish(), fromCaller);
  EXPECT_EQ(waiting(line.callerReads), fromProgram);
}

// The host hangs up by signal and keeps the line open: the relay lets go
// of a program that never reads its line, and says the caller is gone.
TEST_P(LineRelayTest, AHangupSignalOnAStreamLineEndsTheRelayAtOnce) {
  const RelayLine door = line.door;
  EXPECT_EXIT(
      {
        installSignalHandlers();
        RelayLine stream = door;
        stream.hangupSignal = true;
        LineRelay relay;
        // The program holds its end and never reads it, nor ends.
        int never[2];
        if (relay.programFd() < 0 || ::dup(relay.programFd()) < 0 || ::pipe(never) != 0) std::_Exit(2);
        ::signal(SIGALRM, [](int) { ::raise(SIGHUP); });
        ::alarm(1);
        std::_Exit(relay.run(stream, never[0]) == RelayEnd::kCallerGone ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Lines, LineRelayTest, ::testing::ValuesIn(kLineKinds),
                         [](const ::testing::TestParamInfo<LineKind>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace platform

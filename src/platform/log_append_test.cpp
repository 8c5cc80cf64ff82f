#include "platform/log_append.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

const std::string kBefore = "first line\r\nsecond line\r\n";
const std::string kLine = "JOHN SMITH                       Dropped Carrier (12-20-1992 14:05) 3\r\n";

// A write that stores only the first `stores` bytes of what it is given and
// then fails with `err` (or reports the short count when `err` is 0); before
// it returns, `meanwhile` runs, as another node would append.
struct ShortWrite {
  std::size_t stores;
  int err;
  std::string meanwhile;
  std::string expectedLog;  // after kBefore
  int expectedError;
  const char* name;
};

void PrintTo(const ShortWrite& c, std::ostream* os) { *os << c.name; }

class WholeLineAfterShortWrite : public ::testing::TestWithParam<ShortWrite> {};

TEST_P(WholeLineAfterShortWrite, LeavesOnlyWholeLines) {
  const ShortWrite& c = GetParam();
  novra_testing::TempDir dir;
  const std::string log = dir.write("NOVRADEX.LOG", kBefore);
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  auto write = [&](int f, const void* data, std::size_t size) -> ssize_t {
    const std::size_t n = std::min(size, c.stores);
    if (n > 0 && ::write(f, data, n) != static_cast<ssize_t>(n)) return -1;
    if (!c.meanwhile.empty()) {
      EXPECT_TRUE(appendWholeLine(log, c.meanwhile).written());
    }
    if (c.err != 0 && n == 0) {
      errno = c.err;
      return -1;
    }
    return static_cast<ssize_t>(n);
  };
  EXPECT_EQ(appendWholeLineTo(fd, kLine, write), c.expectedError);
  ::close(fd);
  EXPECT_EQ(dir.read("NOVRADEX.LOG"), kBefore + c.expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeLineAfterShortWrite,
    ::testing::Values(
        ShortWrite{0, ENOSPC, "", "", fileerr::kShortWrite, "DiskFullBeforeTheFirstByte"},
        ShortWrite{0, EFBIG, "", "", fileerr::kShortWrite, "FileSizeLimitBeforeTheFirstByte"},
        ShortWrite{0, EIO, "", "", fileerr::kDeviceIo, "DeviceError"},
        ShortWrite{1, 0, "", "", fileerr::kShortWrite, "OneByteStoredIsCutOff"},
        ShortWrite{40, 0, "", "", fileerr::kShortWrite, "PartOfTheLineIsCutOff"},
        ShortWrite{kLine.size() - 1, 0, "", "", fileerr::kShortWrite, "AllButTheLastByteIsCutOff"},
        ShortWrite{kLine.size(), 0, "", kLine, fileerr::kOk, "WholeLine"},
        // Another node's line follows the fragment: cutting would lose it,
        // so the fragment becomes a blank line and theirs stays whole.
        ShortWrite{10, 0, "OTHER NODE\r\n", std::string(8, ' ') + "\r\nOTHER NODE\r\n", fileerr::kShortWrite,
                   "FragmentBeforeAnotherNodesLineIsBlanked"},
        ShortWrite{1, 0, "OTHER NODE\r\n", "\nOTHER NODE\r\n", fileerr::kShortWrite,
                   "OneByteFragmentBeforeAnotherNodesLineEndsALine"}),
    [](const ::testing::TestParamInfo<ShortWrite>& p) { return std::string(p.param.name); });

// A real short write: the file-size limit of a child process, set so that
// only part of the line fits. The child reports the error number as its
// exit status.
int appendUnderSizeLimit(const std::string& log, const std::string& line, rlim_t limit) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(255);
    const AppendResult r = appendWholeLine(log, line);
    ::_exit(r.openError != 0 ? 254 : r.writeError);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(WholeLineAppend, RealShortWriteAtTheFileSizeLimitLeavesTheLogAsItWas) {
  novra_testing::TempDir dir;
  const std::string log = dir.write("NOVRADEX.LOG", kBefore);
  const rlim_t limit = kBefore.size() + 20;  // 20 bytes of the line fit
  EXPECT_EQ(appendUnderSizeLimit(log, kLine, limit), fileerr::kShortWrite);
  EXPECT_EQ(dir.read("NOVRADEX.LOG"), kBefore);
  // Nothing fits at all now: refused in the same way.
  const std::string full = dir.write("FULL.LOG", kBefore);
  EXPECT_EQ(appendUnderSizeLimit(full, kLine, kBefore.size()), fileerr::kShortWrite);
  EXPECT_EQ(dir.read("FULL.LOG"), kBefore);
  // A line that fits goes in, whole, right after the last whole line.
  EXPECT_EQ(appendUnderSizeLimit(log, "short\r\n", limit), fileerr::kOk);
  EXPECT_EQ(dir.read("NOVRADEX.LOG"), kBefore + "short\r\n");
}

TEST(WholeLineAppend, OpensOnlyWhatItMay) {
  novra_testing::TempDir dir;
  // Created when missing, unless the log must already exist.
  EXPECT_TRUE(appendWholeLine(dir.file("NEW.LOG"), "a\r\n").written());
  EXPECT_EQ(dir.read("NEW.LOG"), "a\r\n");
  const AppendResult skipped = appendWholeLine(dir.file("DOWNLOAD.LOG"), "a\r\n", WhenMissing::kSkip);
  EXPECT_EQ(skipped.openError, fileerr::kNotFound);
  EXPECT_FALSE(dir.exists("DOWNLOAD.LOG"));
  EXPECT_NE(appendWholeLine(dir.file("nodir/X.LOG"), "a\r\n").openError, 0);
  // A folder or a FIFO is no log; the FIFO, with no reader, must not stall.
  dir.write("sub/.keep", "");
  EXPECT_EQ(appendWholeLine(dir.file("sub"), "a\r\n").openError, fileerr::kAccessDenied);
  ASSERT_EQ(::mkfifo(dir.file("FIFO.LOG").c_str(), 0600), 0);
  const AppendResult fifo = appendWholeLine(dir.file("FIFO.LOG"), "a\r\n");
  EXPECT_NE(fifo.openError, 0);
  EXPECT_EQ(fifo.writeError, 0);
  // Names are found as the DOS services find them.
  dir.write("novradex.log", "x\r\n");
  EXPECT_TRUE(appendWholeLine(dir.path() + "\\NOVRADEX.LOG", "y\r\n").written());
  EXPECT_EQ(dir.read("novradex.log"), "x\r\ny\r\n");
}

TEST(WholeLineAppend, LinesFromSeveralWritersNeverTear) {
  novra_testing::TempDir dir;
  const std::string log = dir.file("NOVRADEX.LOG");
  constexpr int kLines = 200;
  auto writer = [&](char tag) {
    std::string line(120, tag);
    line += "\r\n";
    for (int i = 0; i < kLines; ++i) ASSERT_TRUE(appendWholeLine(log, line).written());
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string line(120, 'C');
    line += "\r\n";
    for (int i = 0; i < kLines; ++i)
      if (!appendWholeLine(log, line).written()) ::_exit(1);
    ::_exit(0);
  }
  std::thread t(writer, 'T');
  writer('P');
  t.join();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string text = dir.read("NOVRADEX.LOG");
  ASSERT_EQ(text.size(), 3u * kLines * 122u);
  for (std::size_t pos = 0; pos < text.size(); pos += 122) {
    const char tag = text[pos];
    ASSERT_EQ(text.compare(pos, 122, std::string(120, tag) + "\r\n"), 0) << "at " << pos;
  }
}

}  // namespace
}  // namespace platform

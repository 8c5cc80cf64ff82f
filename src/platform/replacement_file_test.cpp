#include "platform/replacement_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Every name in the directory, to see that no temporary file is left.
std::string namesIn(const std::string& dir) {
  std::string names;
  for (const auto& e : fs::directory_iterator(dir)) names += e.path().filename().string() + " ";
  return names;
}

class ReplacementFileTest : public ::testing::Test {
 protected:
  novra_testing::TempDir dir;
};

TEST_F(ReplacementFileTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  dir.write("NOVRA.INF", "old\r\n");
  {
    ReplacementFile f;
    ASSERT_EQ(f.create(dir.file("NOVRA.INF")), fileerr::kOk);
    ASSERT_EQ(f.write("new, first half "), fileerr::kOk);
    EXPECT_EQ(dir.read("NOVRA.INF"), "old\r\n");
    ASSERT_EQ(f.write("and second\r\n"), fileerr::kOk);
    EXPECT_EQ(f.size(), 28);
    ASSERT_EQ(f.commit(), fileerr::kOk);
  }
  EXPECT_EQ(dir.read("NOVRA.INF"), "new, first half and second\r\n");
  EXPECT_EQ(namesIn(dir.path()), "NOVRA.INF ");
}

TEST_F(ReplacementFileTest, AnAbandonedFileLeavesNothingBehind) {
  dir.write("NOVRA.INF", "old\r\n");
  {
    ReplacementFile discarded;
    ASSERT_EQ(discarded.create(dir.file("NOVRA.INF")), fileerr::kOk);
    discarded.write("part");
    discarded.discard();
    ReplacementFile forgotten;
    ASSERT_EQ(forgotten.create(dir.file("NOVRA.SYM")), fileerr::kOk);
    forgotten.write("part");
  }
  EXPECT_EQ(dir.read("NOVRA.INF"), "old\r\n");
  EXPECT_EQ(namesIn(dir.path()), "NOVRA.INF ");
}

TEST_F(ReplacementFileTest, ALinkAtTheNameIsReplacedNotFollowed) {
  dir.write("outside/passwd", "secret\n");
  // A mode of its own, which the new file must not take over from the link's target.
  fs::permissions(dir.file("outside/passwd"), fs::perms::owner_read | fs::perms::others_read);
  fs::create_symlink(dir.file("outside/passwd"), dir.file("novra1.nws"));
  ReplacementFile f;
  ASSERT_EQ(f.create(dir.file("NOVRA1.NWS")), fileerr::kOk);  // the name in another case
  f.write("news\r\n");
  ASSERT_EQ(f.commit(), fileerr::kOk);
  EXPECT_FALSE(fs::is_symlink(dir.file("novra1.nws")));
  EXPECT_NE(fs::status(dir.file("novra1.nws")).permissions(), fs::perms::owner_read | fs::perms::others_read);
  EXPECT_TRUE((fs::status(dir.file("novra1.nws")).permissions() & fs::perms::owner_write) != fs::perms::none);
  EXPECT_EQ(dir.read("novra1.nws"), "news\r\n");
  EXPECT_FALSE(fs::exists(dir.file("NOVRA1.NWS")));
  EXPECT_EQ(dir.read("outside/passwd"), "secret\n");
}

TEST_F(ReplacementFileTest, CommitGivesTheStamp) {
  ReplacementFile f;
  ASSERT_EQ(f.create(dir.file("NOVRA.SYM")), fileerr::kOk);
  FileStamp stamp{{2026, 12, 1}, 0};
  ASSERT_EQ(f.commit(stamp), fileerr::kOk);
  const auto got = fileStamp(dir.file("NOVRA.SYM"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->date.year, 2026);
  EXPECT_EQ(got->date.month, 12);
  EXPECT_EQ(got->date.day, 1);
  EXPECT_EQ(got->secondsSinceMidnight, 0);
  EXPECT_EQ(fileSize(dir.file("NOVRA.SYM")), 0);
}

TEST_F(ReplacementFileTest, ARebuildableFileIsPutInPlaceWithItsStampAndNothingLeftBehind) {
  dir.write("NOVRA.INF", "old\r\n");
  ReplacementFile f;
  ASSERT_EQ(f.create(dir.file("NOVRA.INF")), fileerr::kOk);
  ASSERT_EQ(f.write("new\r\n"), fileerr::kOk);
  ASSERT_EQ(f.commitRebuildable(FileStamp{{2026, 12, 1}, 0}), fileerr::kOk);
  EXPECT_EQ(dir.read("NOVRA.INF"), "new\r\n");
  const auto got = fileStamp(dir.file("NOVRA.INF"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->date.day, 1);
  EXPECT_EQ(got->secondsSinceMidnight, 0);
  EXPECT_EQ(namesIn(dir.path()), "NOVRA.INF ");
}

TEST_F(ReplacementFileTest, PlacesThatCannotHoldTheFile) {
  ReplacementFile f;
  EXPECT_EQ(f.create(dir.file("missing/NOVRA.INF")), fileerr::kPathNotFound);
  fs::create_directory(dir.file("NOVRA.INF"));
  ASSERT_EQ(f.create(dir.file("NOVRA.INF")), fileerr::kOk);
  EXPECT_NE(f.commit(), fileerr::kOk);  // a directory holds the name
  EXPECT_TRUE(fs::is_directory(dir.file("NOVRA.INF")));
  EXPECT_EQ(namesIn(dir.path()), "NOVRA.INF ");
}

// A write that stops short, as on a full disk: the kernel cuts the write at
// the file size limit and fails the next one.
TEST_F(ReplacementFileTest, AShortWriteLeavesTheOldFile) {
  dir.write("NOVRA.INF", "old\r\n");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int failed = 0;
    {
      ReplacementFile f;
      if (f.create(dir.file("NOVRA.INF")) != fileerr::kOk) failed = 1;
      else if (f.write(std::string(1500, 'x')) != fileerr::kDiskFull) failed = 2;
      else if (f.size() != 1000) failed = 3;
    }
    ::_exit(failed);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("NOVRA.INF"), "old\r\n");
  EXPECT_EQ(namesIn(dir.path()), "NOVRA.INF ");
}


// The whole file in one call: a link at the name is replaced with the file,
// its target untouched; a file too big for the disk leaves the old one.
TEST_F(ReplacementFileTest, ReplaceWholeFileReplacesOrLeavesTheOldFile) {
  dir.write("target", "someone else's\r\n");
  fs::create_symlink(dir.file("target"), dir.file("NOVRADEX.CNF"));
  EXPECT_EQ(replaceWholeFile(dir.file("NOVRADEX.CNF"), "3\r\n"), fileerr::kOk);
  EXPECT_FALSE(fs::is_symlink(dir.file("NOVRADEX.CNF")));
  EXPECT_EQ(dir.read("NOVRADEX.CNF"), "3\r\n");
  EXPECT_EQ(dir.read("target"), "someone else's\r\n");

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(replaceWholeFile(dir.file("NOVRADEX.CNF"), "4\r\nA longer file\r\n") == fileerr::kDiskFull ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("NOVRADEX.CNF"), "3\r\n");
  EXPECT_EQ(namesIn(dir.path()).find(".novradex-"), std::string::npos) << namesIn(dir.path());
}

}  // namespace
}  // namespace platform

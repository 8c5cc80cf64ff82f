/*
 * Checks WorkArea against real directories and links, and other processes' locks, below a
 * temporary root. Tests open an area at the same two levels, then look at the disk by name to
 * confirm what was made, refused or taken away. Rival runs are forked children, since an area is
 * named by process id and two in one process would want the same name and lock. A child's open has
 * to come after the fork, so that the parent shares none of its locks.
 */
#include "platform/work_area.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Two levels, so that a refusal can be tried both on the way and at the last one, where areas and
// locks stand.
const std::vector<std::string> kLevels = {"WORK", "NODE1"};

// Matches the name open() gives the area, so the tests can reach it by path as well as through its
// descriptor.
std::string own() { return std::to_string(::getpid()); }

TEST(WorkArea, MakesAPrivateAreaOfTheRunsOwnAndTakesItAway) {
  novra_testing::TempDir dir;
  WorkArea area;
  std::string refusal;
  ASSERT_EQ(area.open(dir.path(), kLevels, refusal), fileerr::kOk) << refusal;
  for (const char* level : {"WORK", "WORK/NODE1"})
    EXPECT_EQ(fs::status(dir.file(level)).permissions(), fs::perms::owner_all) << level;
  EXPECT_TRUE(dir.exists("WORK/NODE1/" + own() + ".LCK"));

  File f;
  ASSERT_EQ(area.createFile("RESULTS1.LST", f), fileerr::kOk);
  ASSERT_EQ(f.write("listings\r\n"), fileerr::kOk);
  f.close();
  EXPECT_EQ(dir.read("WORK/NODE1/" + own() + "/RESULTS1.LST"), "listings\r\n");
  std::string viaPath;
  // Reads the same file through the /proc descriptor path, which must lead to the directory just
  // read by name.
  ASSERT_EQ(readWholeFile(area.path() + "RESULTS1.LST", viaPath), fileerr::kOk);
  EXPECT_EQ(viaPath, "listings\r\n");
  EXPECT_EQ(area.fileSize("RESULTS1.LST"), 10);

  area.remove();
  EXPECT_FALSE(area.isOpen());
  // Empty means the lock file went as well as the area; the levels themselves stay.
  EXPECT_TRUE(fs::is_empty(dir.file("WORK/NODE1")));
}

TEST(WorkArea, CreatingAFileThatIsThereStartsItEmpty) {
  novra_testing::TempDir dir;
  WorkArea area;
  std::string refusal;
  ASSERT_EQ(area.open(dir.path(), kLevels, refusal), fileerr::kOk) << refusal;
  // The longer text is 28 bytes and the new one 5, so a file opened without being emptied would
  // still end in 23 old bytes.
  for (const char* before : {"", "an older and longer search\r\n"}) {
    dir.write("WORK/NODE1/" + own() + "/RESULTS1.LST", before);
    File f;
    ASSERT_EQ(area.createFile("RESULTS1.LST", f), fileerr::kOk);
    ASSERT_EQ(f.write("new\r\n"), fileerr::kOk);
    f.close();
    EXPECT_EQ(dir.read("WORK/NODE1/" + own() + "/RESULTS1.LST"), "new\r\n") << before;
  }
}

TEST(WorkArea, NeverWritesThroughALinkInTheArea) {
  novra_testing::TempDir dir;
  WorkArea area;
  std::string refusal;
  ASSERT_EQ(area.open(dir.path(), kLevels, refusal), fileerr::kOk) << refusal;
  // The target has contents, so a link that was followed would show as "keep" emptied.
  const std::string target = dir.write("elsewhere", "keep");
  fs::create_symlink(target, dir.file("WORK/NODE1/" + own() + "/RESULTS1.LST"));
  File f;
  EXPECT_NE(area.createFile("RESULTS1.LST", f), fileerr::kOk);
  EXPECT_EQ(dir.read("elsewhere"), "keep");
  // The link's own type is looked at, not its target's, so it doesn't count as a regular file.
  EXPECT_FALSE(area.hasFile("RESULTS1.LST"));
}

// What another user of the door directory may plant on the way.
struct Planted {
  // Becomes the test's name suffix, so letters and digits only.
  const char* name;
  std::function<void(const novra_testing::TempDir&)> plant;
  // Only the tail of the message, because the temporary root comes before it.
  const char* refusal;
};

class WorkAreaRefuses : public ::testing::TestWithParam<Planted> {};

TEST_P(WorkAreaRefuses, WhatIsNotADirectoryOfItsOwnAndTouchesNothingThere) {
  novra_testing::TempDir dir;
  // A link at WORK would lead to this file's directory, and one at NODE1 to the directory of the
  // next file; both hold something to lose.
  dir.write("target/NODE1/RESULTS1.LST", "someone else's");
  dir.write("target/RESULTS1.LST", "someone else's");
  GetParam().plant(dir);
  WorkArea area;
  std::string refusal;
  EXPECT_EQ(area.open(dir.path(), kLevels, refusal), fileerr::kAccessDenied);
  EXPECT_FALSE(area.isOpen());
  EXPECT_NE(refusal.find(GetParam().refusal), std::string::npos) << refusal;
  EXPECT_EQ(dir.read("target/NODE1/RESULTS1.LST"), "someone else's");
  EXPECT_EQ(dir.read("target/RESULTS1.LST"), "someone else's");
  // Counting entries catches a lock or an area made there, which the contents above would not
  // show.
  std::size_t entries = 0;
  for (auto it = fs::recursive_directory_iterator(dir.file("target")); it != fs::recursive_directory_iterator(); ++it)
    ++entries;
  EXPECT_EQ(entries, 3u);  // NODE1, its file and the other file
}

INSTANTIATE_TEST_SUITE_P(
    Plants, WorkAreaRefuses,
    ::testing::Values(
        Planted{"WorkALink", [](const auto& d) { fs::create_symlink(d.file("target"), d.file("WORK")); },
                "/WORK is a symbolic link"},
        Planted{"NodeALink",
                [](const auto& d) {
                  fs::create_directory(d.file("WORK"));
                  // WORK must pass the privacy check itself, or the refusal would come from it and
                  // never reach the link.
                  fs::permissions(d.file("WORK"), fs::perms::owner_all);
                  fs::create_symlink(d.file("target"), d.file("WORK/NODE1"));
                },
                "/WORK/NODE1 is a symbolic link"},
        Planted{"WorkOpenToOthers",
                [](const auto& d) {
                  fs::create_directory(d.file("WORK"));
                  // Set separately because the process's mask may take bits away when the
                  // directory is made.
                  fs::permissions(d.file("WORK"), fs::perms::all);
                },
                "/WORK is open to other users (mode 777, not 700)"},
        Planted{"WorkAFile", [](const auto& d) { d.write("WORK", "a file"); }, "/WORK is not a directory"}),
    [](const ::testing::TestParamInfo<Planted>& p) { return std::string(p.param.name); });

// A child process that holds an area of kLevels below `root` until its
// pipe closes.
struct OtherRun {
  pid_t pid = -1;
  // Write end of the pipe the child waits on; closing it lets the child end.
  int release = -1;
  // Stays empty unless the child reported an open area, so tests assert on it first.
  std::string name;
  explicit OtherRun(const std::string& root, bool claim = false) {
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ::close(hold[1]);
      // The child leaves by _exit, so no destructor runs: its area and lock file stay on disk and
      // only the lock is let go, as after a crash.
      WorkArea area;
      std::string refusal;
      const char ok = area.open(root, kLevels, refusal, claim) == fileerr::kOk ? 'y' : 'n';
      (void)!::write(ready[1], &ok, 1);
      char c;
      (void)!::read(hold[0], &c, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    release = hold[1];
    // A child that dies before reporting leaves this at 'n', since the read then ends without a
    // byte.
    char ok = 'n';
    (void)!::read(ready[0], &ok, 1);
    ::close(ready[0]);
    if (ok == 'y') name = std::to_string(pid);
  }
  ~OtherRun() {
    // Must come before the wait, which would otherwise never end. Once the child is reaped, its
    // locks are free.
    if (release >= 0) ::close(release);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
};

TEST(WorkArea, SweepsWhatEndedRunsLeftAndKeepsWhatARunningOneHolds) {
  novra_testing::TempDir dir;
  // Started before the leftovers are planted, because its own open sweeps the level and would
  // remove them.
  OtherRun running(dir.path());
  ASSERT_FALSE(running.name.empty());
  // A crashed run's area with its lock file, and one whose lock is gone.
  const std::string root = dir.path() + "/WORK/NODE1/";
  fs::create_directory(root + "4000000");
  dir.write("WORK/NODE1/4000000/RESULTS1.LST", "left");
  dir.write("WORK/NODE1/4000000.LCK", "");
  fs::create_directory(root + "4000001");
  dir.write("WORK/NODE1/4000001/RESULTS1.ZIP", "left");
  // Not all digits, so the sweep doesn't take it for an area.
  dir.write("WORK/NODE1/NOTES.TXT", "the sysop's");

  WorkArea area;
  std::string refusal;
  ASSERT_EQ(area.open(dir.path(), kLevels, refusal), fileerr::kOk) << refusal;
  EXPECT_FALSE(fs::exists(root + "4000000"));
  EXPECT_FALSE(fs::exists(root + "4000000.LCK"));
  EXPECT_FALSE(fs::exists(root + "4000001"));
  EXPECT_TRUE(fs::is_directory(root + running.name));
  EXPECT_TRUE(fs::exists(root + running.name + ".LCK"));
  EXPECT_TRUE(fs::exists(root + "NOTES.TXT"));
  area.remove();
  EXPECT_TRUE(fs::is_directory(root + running.name));
}

TEST(WorkArea, AClaimedLevelIsRefusedToASecondRunUntilTheFirstEnds) {
  novra_testing::TempDir dir;
  std::string refusal;
  {
    OtherRun first(dir.path(), true);
    ASSERT_FALSE(first.name.empty());
    WorkArea second;
    EXPECT_EQ(second.open(dir.path(), kLevels, refusal, true), fileerr::kSharingViolation);
    // Without a claim the level's lock isn't tried, so sharing the level still works. The refused
    // object can be opened again.
    EXPECT_EQ(second.open(dir.path(), kLevels, refusal, false), fileerr::kOk) << refusal;
  }
  // The first run's NODE1.LCK is still there; the claim was the lock on it, not the file.
  WorkArea third;
  EXPECT_EQ(third.open(dir.path(), kLevels, refusal, true), fileerr::kOk) << refusal;
}

// Runs opening the level at once, each sweeping it as it starts: a run's
// area is never taken while the run holds it. Many rounds, so that a
// window between making an area and locking it would show.
TEST(WorkArea, RunsStartingAndEndingAtOnceNeverTakeEachOthersArea) {
  novra_testing::TempDir dir;
  constexpr int kRuns = 6;
  constexpr int kRounds = 60;
  std::vector<pid_t> runs;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Failures are counted and passed on as the exit status, since an expectation failing in a
      // child would not reach the parent's results.
      int lost = 0;
      for (int round = 0; round < kRounds; ++round) {
        WorkArea area;
        std::string refusal;
        File f;
        if (area.open(dir.path(), kLevels, refusal) != fileerr::kOk || area.createFile("RESULTS1.LST", f) != 0 ||
            f.write("mine") != 0) {
          ++lost;
          continue;
        }
        f.close();
        ::usleep(1000);
        // Gives -1 instead of 4 if another run's sweep removed the file during the sleep.
        if (area.fileSize("RESULTS1.LST") != 4) ++lost;
        area.remove();
      }
      ::_exit(lost == 0 ? 0 : 1);
    }
    runs.push_back(pid);
  }
  for (pid_t pid : runs) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run lost its area";
  }
  EXPECT_TRUE(fs::is_empty(dir.file("WORK/NODE1")));
}

}  // namespace
}  // namespace platform

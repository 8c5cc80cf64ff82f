// "novradex NOVRADEX.CNF /REG" as the sysop runs it in the door directory,
// on a real terminal: the phone prompt answered, the built searcher patched,
// packed with the real zip, copied to the download directory, listed with
// the real unzip and the packed copy run showing the sysop's board.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "door/session/config_file.h"
#include "platform/commands.h"
#include "platform/files.h"
#include "testing/built_programs.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

namespace fs = std::filesystem;

const char* const kPhonePrompt = "Enter your system's PHONE in the above format:";
const char* const kCompleted = "LOKNOVR personalization completed!";
const char* const kFailed = "LOKNOVR personalization failed!";

bool runs(const std::vector<std::string>& argv) {
  platform::SystemCommandRunner r;
  platform::RunOptions o;
  o.discardOutput = true;
  return r.run(argv, o) != platform::kNotRun;
}

std::string fileText(const std::string& path) {
  std::string text;
  platform::readWholeFile(path, text);
  return text;
}

// What `unzip -l` lists, or "" when it fails.
std::string listing(const std::string& archive) {
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execlp("unzip", "unzip", "-l", archive.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : std::string();
}

class PersonaliseProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
    if (!runs({"zip", "-v"}) || !runs({"unzip", "-v"})) GTEST_SKIP() << "zip or unzip not installed";
    // The built door directory, as the install steps leave it.
    novra_testing::copyBuiltPrograms(door.path());
    writeConfig(door.path() + "/download/");
    door.write("download/.keep", "");
  }
  void writeConfig(const std::string& downloadDirectory) {
    door::DoorConfig c;
    c.systemName = "Twenty Chars BBS Inc";
    c.downloadDirectory = downloadDirectory;
    door.write("NOVRADEX.CNF", door::formatConfig(c));
  }
  // The README's step: run in the door directory, answer the prompt.
  std::string personalise(const std::vector<std::string>& env = {},
                          const std::vector<std::string>& argv = {"./novradex", "NOVRADEX.CNF", "/REG"}) {
    novra_testing::PtyProgram run(argv, door.path(), env);
    EXPECT_TRUE(run.terminal().waitForScreen(kPhonePrompt));
    run.terminal().answer("212-555-1212");
    EXPECT_EQ(run.finish(), 0);
    afterExit = run.screenAfterExit();
    return run.lastScreen();
  }

  std::string afterExit;  // the sysop's terminal once the program has ended
  novra_testing::TempDir door, scratch, unpacked;
};

bool lists(const std::string& listing, const std::string& member) {
  return listing.find("   " + member + "\n") != std::string::npos;
}

TEST_F(PersonaliseProgram, PatchesPacksAndCopiesAndThePackedSearcherShowsTheBoard) {
  const std::string screen = personalise();
  EXPECT_NE(screen.find("Personalizing your copy of LOKNOVR.EXE ...\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Adding LOKNOVR.DOC and LOKNOVR.EXE to LOKNOVR.ZIP ...\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Copying LOKNOVR.ZIP to " + door.path() + "/download/ ...\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find(kCompleted), std::string::npos) << screen;
  // What the run did stays on the sysop's terminal after it.
  EXPECT_NE(afterExit.find("Copying LOKNOVR.ZIP to " + door.path() + "/download/ ...\n"), std::string::npos)
      << afterExit;
  EXPECT_NE(afterExit.find(kCompleted), std::string::npos) << afterExit;

  const std::string program = door.read("LOKNOVR.EXE");
  EXPECT_EQ(program.size(), platform::fileSize(novra_testing::builtProgram("LOKNOVR.EXE")));
  EXPECT_NE(program, fileText(novra_testing::builtProgram("LOKNOVR.EXE")));
  const std::string archive = door.read("download/LOKNOVR.ZIP");
  EXPECT_EQ(archive, door.read("LOKNOVR.ZIP"));
  const std::string members = listing(door.file("download/LOKNOVR.ZIP"));
  EXPECT_TRUE(lists(members, "LOKNOVR.EXE")) << members;
  EXPECT_TRUE(lists(members, "LOKNOVR.DOC")) << members;

  platform::SystemCommandRunner runner;
  platform::RunOptions quiet;
  quiet.discardOutput = true;
  ASSERT_EQ(runner.run({"unzip", "-q", door.file("download/LOKNOVR.ZIP"), "-d", unpacked.path()}, quiet), 0);
  EXPECT_EQ(unpacked.read("LOKNOVR.EXE"), program);

  // A second run writes the same record again.
  personalise();
  EXPECT_EQ(door.read("LOKNOVR.EXE"), program);

  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  ::chmod(unpacked.file("LOKNOVR.EXE").c_str(), 0755);
  unpacked.write("NOVRA1.LST", "PHONE\r\n");
  novra_testing::TmuxPane pane(80, 25, {unpacked.file("LOKNOVR.EXE"), "novra1.lst"}, unpacked.path());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  EXPECT_EQ(pane.row(4), std::string(39 - 17, ' ') + "Twenty Chars BBS Inc  212-555-1212");
}

TEST_F(PersonaliseProgram, WrongVersionIsSkippedButStillPacked) {
  door.write("LOKNOVR.EXE", "MZ not a searcher build");
  const std::string screen = personalise();
  EXPECT_NE(screen.find("Personalizing your copy of LOKNOVR.EXE ... SKIPPED - Wrong version of LOKNOVR!\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find(kCompleted), std::string::npos) << screen;
  EXPECT_NE(afterExit.find(" SKIPPED - Wrong version of LOKNOVR!\n"), std::string::npos) << afterExit;
  EXPECT_EQ(door.read("LOKNOVR.EXE"), "MZ not a searcher build");
  EXPECT_TRUE(lists(listing(door.file("download/LOKNOVR.ZIP")), "LOKNOVR.EXE"));
}

struct PackFailure {
  const char* name;
  std::vector<std::string> env;
  std::string oldArchive;  // LOKNOVR.ZIP before the run
  std::string shown;
};

void PrintTo(const PackFailure& c, std::ostream* os) { *os << c.name; }

class PersonalisePackFailure : public PersonaliseProgram, public ::testing::WithParamInterface<PackFailure> {};

// The packing fails; the sysop reads why and that the personalisation
// failed, and the archive that was there is still copied.
TEST_P(PersonalisePackFailure, IsShownAndTheCopyStillRuns) {
  door.write("LOKNOVR.ZIP", GetParam().oldArchive);
  std::vector<std::string> env = GetParam().env;
  for (auto& e : env)
    if (e == "PATH=@") e = "PATH=" + scratch.path();
  const std::string screen = personalise(env);
  EXPECT_NE(screen.find(GetParam().shown), std::string::npos) << screen;
  EXPECT_NE(screen.find("Copying LOKNOVR.ZIP to "), std::string::npos) << screen;
  EXPECT_NE(screen.find(kFailed), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kCompleted), std::string::npos) << screen;
  EXPECT_NE(afterExit.find(GetParam().shown), std::string::npos) << afterExit;
  EXPECT_EQ(door.read("download/LOKNOVR.ZIP"), GetParam().oldArchive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersonalisePackFailure,
    ::testing::Values(PackFailure{"ZipMissing", {"PATH=@"}, "older archive",
                                  "zip could not be started - is the zip package installed?"},
                      PackFailure{"ZipRefusesABrokenArchive", {}, "PK\x03\x04 broken", "zip ended with exit status "}),
    [](const ::testing::TestParamInfo<PackFailure>& p) { return std::string(p.param.name); });

// The download directory is the door directory under another name: the
// archive is packed once and stays whole.
TEST_F(PersonaliseProgram, DownloadDirectoryThatIsTheDoorDirectoryKeepsTheArchive) {
  fs::create_directory_symlink(door.path(), scratch.file("door-link"));
  for (const std::string& download : {door.path() + "/./", scratch.path() + "/door-link/"}) {
    writeConfig(download);
    const std::string screen = personalise();
    EXPECT_EQ(screen.find("Copying LOKNOVR.ZIP"), std::string::npos) << download << "\n" << screen;
    EXPECT_NE(screen.find(kCompleted), std::string::npos) << screen;
    const std::string members = listing(door.file("LOKNOVR.ZIP"));
    EXPECT_TRUE(lists(members, "LOKNOVR.EXE")) << download << "\n" << members;
    EXPECT_TRUE(lists(members, "LOKNOVR.DOC")) << download << "\n" << members;
  }
}


// A disk that takes no more bytes (every file held at 0 bytes, as a full
// disk holds them): the searcher is left as it was, not half patched, and
// the sysop reads that the personalisation failed.
TEST_F(PersonaliseProgram, AFullDiskLeavesTheSearcherAsItWasAndSaysItFailed) {
  const std::string before = door.read("LOKNOVR.EXE");
  ASSERT_FALSE(before.empty());
  const std::string screen = personalise({}, {"/bin/sh", "-c", "ulimit -f 0 && exec ./novradex NOVRADEX.CNF /REG"});
  EXPECT_NE(screen.find("Personalizing your copy of LOKNOVR.EXE ... FAILED (disk full), not changed"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(kFailed), std::string::npos) << screen;
  EXPECT_EQ(screen.find(kCompleted), std::string::npos) << screen;
  EXPECT_NE(afterExit.find(kFailed), std::string::npos) << afterExit;
  EXPECT_TRUE(door.read("LOKNOVR.EXE") == before);
  for (const auto& e : fs::directory_iterator(door.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".novradex-")) << e.path();
}

}  // namespace

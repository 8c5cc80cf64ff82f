// novradex-setup as root runs it over a door directory the BBS's user can
// write: the installed directory is the built programs with the script
// beside them, and what the BBS's user plants there is made by a process
// of that user (nobody, when the test runs as root).
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/built_programs.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kBbsUser = 65534;  // nobody

struct SetupRun {
  novra_testing::TempDir dir;
  SetupRun() {
    fs::create_directory(dir.file("installed"));
    novra_testing::copyBuiltPrograms(dir.file("installed"));
    fs::copy_file(NOVRA_TEST_SOURCE_DIR "/packaging/novradex-setup", dir.file("installed/novradex-setup"));
    fs::permissions(dir.file("installed/novradex-setup"), fs::perms(0755));
    fs::create_directory(dir.file("door"));
    dir.write("root-only/secret", "the host's file\n");
    fs::permissions(dir.file("root-only"), fs::perms(0700));
    if (asRoot()) {
      EXPECT_EQ(::chown(dir.file("door").c_str(), kBbsUser, kBbsUser), 0);
      // The BBS's user reaches the door directory, not root's files.
      fs::permissions(dir.path(), fs::perms(0755));
    }
  }
  static bool asRoot() { return ::geteuid() == 0; }
  // Runs `argv` as the BBS's user would: as nobody when we are root.
  int asBbsUser(const std::vector<std::string>& argv) const {
    novra_testing::ChildSetup setup;
    if (asRoot()) {
      setup.beforeExec = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kBbsUser) != 0 || ::setuid(kBbsUser) != 0) ::_exit(126);
      };
    }
    return novra_testing::runHeadless(argv, setup).status;
  }
  novra_testing::HeadlessRun setup() const {
    return novra_testing::runHeadless({dir.file("installed/novradex-setup"), dir.file("door")});
  }
  // Nothing of the setup's own is left in the door directory.
  void expectNoStagingLeft() const {
    for (const auto& e : fs::directory_iterator(dir.file("door")))
      EXPECT_FALSE(e.path().filename().string().starts_with(".novradex-setup")) << e.path();
  }
};

TEST(NovradexSetup, LinksPlantedUnderTheNamesItWritesAreNeverWrittenThrough) {
  SetupRun r;
  // The names the setup once wrote the programs under, a shipped file's
  // name, all links to a file of root's.
  for (const char* name : {".novradex.new", ".loknovr.new", ".novr-xlt.new", "PROTOCOL.DAT"})
    ASSERT_EQ(r.asBbsUser({"/bin/ln", "-s", r.dir.file("root-only/secret"), r.dir.file("door/" + std::string(name))}), 0)
        << name;
  const auto run = r.setup();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("is ready"), std::string::npos) << run.out;
  EXPECT_TRUE(r.dir.read("root-only/secret") == "the host's file\n");
  struct stat st {};
  ASSERT_EQ(::stat(r.dir.file("root-only/secret").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  for (const char* program : {"novradex", "loknovr", "novr-xlt"}) {
    const std::string placed = r.dir.file("door/" + std::string(program));
    EXPECT_FALSE(fs::is_symlink(placed)) << program;
    EXPECT_TRUE(r.dir.read("door/" + std::string(program)) == r.dir.read("installed/" + std::string(program)))
        << program;
    EXPECT_EQ(::access(placed.c_str(), X_OK), 0) << program;
  }
  EXPECT_TRUE(fs::is_symlink(r.dir.file("door/PROTOCOL.DAT")));  // the sysop's file, as it was
  EXPECT_EQ(r.dir.read("door/SEND.BAT"), r.dir.read("installed/SEND.BAT"));
  r.expectNoStagingLeft();
}

TEST(NovradexSetup, ADirectoryInAProgramsPlaceFailsWithAMessage) {
  SetupRun r;
  ASSERT_EQ(r.asBbsUser({"/bin/mkdir", r.dir.file("door/novradex")}), 0);
  const auto run = r.setup();
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find(r.dir.file("door/novradex") + " is a directory"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("ready"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_empty(r.dir.file("door/novradex")));
  r.expectNoStagingLeft();
}

}  // namespace

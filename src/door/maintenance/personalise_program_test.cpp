// Personalisation end to end: the built searcher patched and packed with the
// real zip, unpacked again and run on a terminal showing the sysop's board.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "door/maintenance/personalise.h"
#include "platform/files.h"
#include "testing/tmux_pane.h"
#include "testing/temp_dir.h"

namespace {

bool runs(const std::vector<std::string>& argv) {
  platform::SystemCommandRunner r;
  platform::RunOptions o;
  o.discardOutput = true;
  return r.run(argv, o) != platform::kNotRun;
}

class PersonaliseProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("NOVRA_BIN_DIR");
    if (!bin || !platform::fileExists(std::string(bin) + "/LOKNOVR.EXE")) GTEST_SKIP() << "LOKNOVR.EXE not built";
    if (!runs({"zip", "-v"}) || !runs({"unzip", "-v"})) GTEST_SKIP() << "zip or unzip not installed";
    binDir = bin;
    ASSERT_EQ(platform::copyFile(binDir + "/LOKNOVR.EXE", doorDir.file("LOKNOVR.EXE")), 0);
    ASSERT_EQ(platform::copyFile(binDir + "/LOKNOVR.DOC", doorDir.file("LOKNOVR.DOC")), 0);
    ::chmod(doorDir.file("LOKNOVR.EXE").c_str(), 0755);
    settings = {"Twenty Chars BBS Inc", downloadDir.path() + "/", doorDir.path() + "/", doorDir.path()};
  }
  door::maintenance::PersonaliseResult personalise() {
    keys.type("212-555-1212\r");
    door::maintenance::PersonaliseIo io{screen, keys, clock, runner, [this] { return keys.empty(); }};
    return door::maintenance::personaliseSearcher(io, settings);
  }

  std::string binDir;
  novra_testing::TempDir doorDir, downloadDir, unpacked;
  door::maintenance::PersonaliseSettings settings;
  platform::TextScreen screen{25, 80};
  platform::ScriptedKeyboard keys;
  platform::VirtualClock clock{{1992, 11, 14}, 0};
  platform::SystemCommandRunner runner;
};

TEST_F(PersonaliseProgram, PackedSearcherShowsTheBoardAndASecondRunChangesNothing) {
  auto result = personalise();
  ASSERT_TRUE(result.patched);
  EXPECT_EQ(result.packStatus, 0);
  EXPECT_TRUE(result.copied);
  const std::string program = doorDir.read("LOKNOVR.EXE");
  const std::string archive = downloadDir.read("LOKNOVR.ZIP");
  EXPECT_EQ(program.size(), platform::fileSize(binDir + "/LOKNOVR.EXE"));

  platform::RunOptions quiet;
  quiet.discardOutput = true;
  ASSERT_EQ(runner.run({"unzip", "-q", downloadDir.file("LOKNOVR.ZIP"), "-d", unpacked.path()}, quiet), 0);
  EXPECT_EQ(unpacked.read("LOKNOVR.EXE"), program);
  EXPECT_EQ(unpacked.read("LOKNOVR.DOC"), doorDir.read("LOKNOVR.DOC"));

  personalise();
  EXPECT_EQ(doorDir.read("LOKNOVR.EXE"), program);
  EXPECT_EQ(downloadDir.read("LOKNOVR.ZIP"), archive);

  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  unpacked.write("NOVRA1.LST", "PHONE\r\n");
  novra_testing::TmuxPane pane(80, 25, {unpacked.file("LOKNOVR.EXE"), "novra1.lst"}, unpacked.path());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  EXPECT_EQ(pane.row(4), std::string(39 - 17, ' ') + "Twenty Chars BBS Inc  212-555-1212");
}

}  // namespace

#include "door/maintenance/personalise.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/personal_block.h"
#include "platform/files.h"
#include "testing/temp_dir.h"

namespace {

namespace pb = common::personal;
using door::maintenance::PersonaliseOutcome;

// A stand-in program file: code bytes around the block as a build lays it.
std::string fakeProgram() {
  const auto block = pb::initialBlock();
  return std::string(3000, '\x7f') + std::string(block.begin(), block.end()) + std::string(500, '\x01');
}

class Personalise : public ::testing::Test {
 protected:
  Personalise() {
    settings.systemName = "Twenty Chars BBS Inc";
    settings.programDirectory = doorDir.path() + "/";
    settings.workDirectory = doorDir.path();
    settings.downloadDirectory = downloadDir.path() + "/";
    doorDir.write("LOKNOVR.EXE", fakeProgram());
    doorDir.write("LOKNOVR.DOC", "manual\r\n");
    // zip's part: the archive appears where it runs.
    runner.action = [](const platform::FakeCommandRunner::Call& call) {
      platform::writeWholeFile(call.options.workDir + "/" + call.argv.at(3), "PK-archive");
    };
  }
  door::maintenance::PersonaliseResult run() {
    door::maintenance::PersonaliseIo io{screen, keys, clock, runner, [this] { return keys.empty(); }};
    return door::maintenance::personaliseSearcher(io, settings);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> r;
    for (int i = 1; i <= screen.rows(); ++i) r.push_back(screen.rowTrimmed(i));
    while (!r.empty() && r.back().empty()) r.pop_back();
    return r;
  }
  std::optional<std::string> bannerInProgram() const {
    const std::string bytes = doorDir.read("LOKNOVR.EXE");
    auto at = pb::findBlock(bytes);
    if (!at) return std::nullopt;
    pb::BlockBytes b{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*at), pb::kBlockSize, b.begin());
    return pb::bannerText(pb::recordFromBlock(b));
  }

  novra_testing::TempDir doorDir, downloadDir;
  door::maintenance::PersonaliseSettings settings;
  platform::TextScreen screen{25, 80};
  platform::ScriptedKeyboard keys;
  platform::VirtualClock clock{{1992, 11, 14}, 0};
  platform::FakeCommandRunner runner;
};

TEST_F(Personalise, PatchesPacksAndCopies) {
  keys.type("212-555-1212\r");
  auto result = run();
  EXPECT_EQ(result.outcome, PersonaliseOutcome::Completed);
  const std::vector<std::string> expected = {
      "Note: PKZIP.EXE must be available (pathed) for this process to be successful.",
      "",
      "You must enter your system's PHONE number. This will appear",
      "in your personalized copy of LOKNOVR.EXE.      xxx-xxx-xxxx",
      "Enter your system's PHONE in the above format: 212-555-1212",
      "",
      "",
      "Personalizing your copy of LOKNOVR.EXE ...",
      "",
      "",
      "Adding LOKNOVR.DOC and LOKNOVR.EXE to LOKNOVR.ZIP ...",
      "",
      "",
      "Copying LOKNOVR.ZIP to " + settings.downloadDirectory + " ...",
      "",
      "",
      "LOKNOVR personalization completed!",
  };
  EXPECT_EQ(rows(), expected);
  EXPECT_EQ(screen.cell(5, 48).attr, 112);
  EXPECT_EQ(screen.cell(5, 59).attr, 112);

  EXPECT_TRUE(result.patched);
  EXPECT_EQ(bannerInProgram(), "Twenty Chars BBS Inc  212-555-1212");
  EXPECT_EQ(doorDir.read("LOKNOVR.EXE").size(), fakeProgram().size());
  auto stamp = platform::fileStamp(doorDir.file("LOKNOVR.EXE"));
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->date, (platform::CalendarDate{1992, 11, 14}));
  EXPECT_EQ(stamp->secondsSinceMidnight, 0);

  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_FALSE(runner.calls[0].shell);
  EXPECT_EQ(runner.calls[0].argv,
            (std::vector<std::string>{"zip", "-q", "-X", "LOKNOVR.ZIP", "LOKNOVR.DOC", "LOKNOVR.EXE"}));
  EXPECT_EQ(runner.calls[0].options.workDir, doorDir.path());
  EXPECT_TRUE(result.copied);
  EXPECT_EQ(downloadDir.read("LOKNOVR.ZIP"), "PK-archive");
}

TEST_F(Personalise, PhoneIsAskedAgainUntilTwelveCharactersAndBlanksMayStandForDashes) {
  keys.type("212-555-121\r212 555 1212\r");
  auto result = run();
  EXPECT_EQ(result.outcome, PersonaliseOutcome::Completed);
  EXPECT_EQ(rows().at(4), "Enter your system's PHONE in the above format: 212-555-121");
  EXPECT_EQ(rows().at(7), "in your personalized copy of LOKNOVR.EXE.      xxx-xxx-xxxx");
  EXPECT_EQ(bannerInProgram(), "Twenty Chars BBS Inc  212 555 1212");
}

TEST_F(Personalise, EmptyPhoneOrNoProgramChangesNothing) {
  keys.type("   \r");
  EXPECT_EQ(run().outcome, PersonaliseOutcome::NoPhone);
  EXPECT_EQ(doorDir.read("LOKNOVR.EXE"), fakeProgram());
  EXPECT_TRUE(runner.calls.empty());

  platform::deleteFile(doorDir.file("LOKNOVR.EXE"));
  keys.type("212-555-1212\r");
  EXPECT_EQ(run().outcome, PersonaliseOutcome::NoAccess);
  EXPECT_EQ(rows(), (std::vector<std::string>{"", "Could not access LOKNOVR.EXE"}));
  EXPECT_TRUE(runner.calls.empty());
  EXPECT_FALSE(downloadDir.exists("LOKNOVR.ZIP"));
}

TEST_F(Personalise, ProgramWithoutTheBlockIsSkippedButStillPackedAndCopied) {
  const std::string other(8460, 'x');
  doorDir.write("loknovr.exe", other);  // any case of the name is the program file
  platform::deleteFile(doorDir.file("LOKNOVR.EXE"));
  keys.type("212-555-1212\r");
  auto result = run();
  EXPECT_FALSE(result.patched);
  EXPECT_EQ(rows().at(7), "Personalizing your copy of LOKNOVR.EXE ... SKIPPED - Wrong version of LOKNOVR!");
  EXPECT_EQ(doorDir.read("loknovr.exe"), other);
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0].argv.back(), "loknovr.exe");
  EXPECT_TRUE(result.copied);
}

TEST_F(Personalise, LongNameIsCutToFortyAndTwoRunsGiveTheSameFile) {
  settings.systemName = std::string(45, 'N');
  keys.type("212-555-1212\r");
  run();
  const std::string once = doorDir.read("LOKNOVR.EXE");
  EXPECT_EQ(bannerInProgram(), std::string(40, 'N') + "  212-555-1212");
  const std::string before = fakeProgram();
  ASSERT_EQ(once.size(), before.size());
  const auto at = pb::findBlock(before).value();
  for (std::size_t i = 0; i < once.size(); ++i) {
    if (i < at + pb::kLengthOffset || i >= at + pb::kBlockSize) {
      ASSERT_EQ(once[i], before[i]) << i;
    }
  }
  keys.type("212-555-1212\r");
  run();
  EXPECT_EQ(doorDir.read("LOKNOVR.EXE"), once);
}

TEST_F(Personalise, NoCopyWithoutADownloadDirectoryOrIntoTheProgramDirectory) {
  // The program directory under other spellings, and a download directory
  // whose archive is a link to the program directory's.
  std::filesystem::create_directory_symlink(doorDir.path(), downloadDir.path() + "/door");
  downloadDir.write("linked/x", "");
  std::filesystem::create_symlink(doorDir.path() + "/LOKNOVR.ZIP", downloadDir.path() + "/linked/LOKNOVR.ZIP");
  const std::string cases[] = {"",
                               "NONE",
                               "none",
                               doorDir.path() + "/",
                               doorDir.path(),
                               doorDir.path() + "//",
                               doorDir.path() + "/./",
                               downloadDir.path() + "/door/",
                               downloadDir.path() + "/linked/"};
  for (const auto& dir : cases) {
    settings.downloadDirectory = dir;
    keys.type("212-555-1212\r");
    auto result = run();
    EXPECT_FALSE(result.copied) << dir;
    EXPECT_EQ(rows().at(13), "LOKNOVR personalization completed!") << dir;
    EXPECT_EQ(doorDir.read("LOKNOVR.ZIP"), "PK-archive") << dir;  // not copied over itself
  }
}

TEST_F(Personalise, MissingZipIsShownAndTheCopyStillRuns) {
  runner.status = platform::kNotRun;
  runner.action = nullptr;
  doorDir.write("LOKNOVR.ZIP", "older archive");
  keys.type("212-555-1212\r");
  auto result = run();
  EXPECT_EQ(result.packStatus, platform::kNotRun);
  EXPECT_EQ(rows().at(11), "zip could not be started - is the zip package installed?");
  EXPECT_TRUE(result.copied);
  EXPECT_EQ(downloadDir.read("LOKNOVR.ZIP"), "older archive");
  EXPECT_EQ(result.outcome, PersonaliseOutcome::Failed);
  const std::vector<std::string> shown = rows();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "LOKNOVR personalization failed!"), shown.end());
}

}  // namespace

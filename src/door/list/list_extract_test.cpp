#include "door/list/list_extract.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"

namespace door {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

TEST(ListExtract, ArgumentVectorsNameExactlyOneMember) {
  struct Case {
    const char* name;
    MemberRequest request;
    Argv argv;
  } cases[] = {
      {"zip", {ArchiveKind::Zip, "/dl/NOVRA124.ZIP", "novra124.nws"},
       {"unzip", "-p", "-qq", "/dl/NOVRA124.ZIP", "novra124.nws"}},
      {"arj", {ArchiveKind::Arj, "/dl/NOVRA124.ARJ", "NOVRA124.LST"},
       {"arj", "e", "-y", "-i", "-2h", "/dl/NOVRA124.ARJ", "-jw/dev/fd/3", "NOVRA124.LST"}},
      {"hostile name stays one argument", {ArchiveKind::Zip, "/dl/N.ZIP", "NOVRA1;rm -rf ~;.LST"},
       {"unzip", "-p", "-qq", "/dl/N.ZIP", "NOVRA1;rm -rf ~;.LST"}},
      {"wildcards literal, archive no option", {ArchiveKind::Zip, "-odd.zip", "NOVRA*[1]?.TXT"},
       {"unzip", "-p", "-qq", "./-odd.zip", "NOVRA\\*\\[1\\]\\?.TXT"}},
  };
  for (const auto& c : cases) EXPECT_EQ(extractorArgv(c.request), c.argv) << c.name;
}

// The extractor's part played by a fake: it hands the door what a real one
// would write, and ends with a status.
class ExtractMember : public ::testing::TestWithParam<ArchiveKind> {
 protected:
  std::int64_t extract(bool mustHaveBytes = true) {
    MemberTarget target{dir.file("NOVRA124.LST"), platform::FileStamp{{2026, 12, 1}, 0}, mustHaveBytes};
    return extractMember(runner, request, target);
  }
  // The directory's names: no temporary file may be left.
  std::string names() const {
    std::string all;
    for (const auto& e : fs::directory_iterator(dir.path())) all += e.path().filename().string() + " ";
    return all;
  }
  testkit::TempDir dir;
  platform::FakeCommandRunner runner;
  MemberRequest request{GetParam(), "/dl/NOVRA124.ARC", "NOVRA124.LST"};
  std::string& written = runner.data;
};

TEST_P(ExtractMember, TheWholeMemberTakesThePlaceOfTheOldFile) {
  dir.write("NOVRA124.LST", "old list\r\n");
  written = "new list\r\nsecond line\r\n";
  EXPECT_EQ(extract(), static_cast<std::int64_t>(written.size()));
  EXPECT_EQ(dir.read("NOVRA124.LST"), written);
  EXPECT_EQ(names(), "NOVRA124.LST ");
  const auto stamp = platform::fileStamp(dir.file("NOVRA124.LST"));
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->date, (platform::CalendarDate{2026, 12, 1}));
  ASSERT_EQ(runner.calls.size(), 1u);
  const platform::FakeCommandRunner::Call& call = runner.calls[0];
  EXPECT_TRUE(call.reading);
  EXPECT_EQ(call.argv, extractorArgv(request));
  EXPECT_EQ(call.channel, extractorChannel(GetParam()));
  EXPECT_TRUE(call.options.stdinFromNull);
  EXPECT_TRUE(call.options.noTerminal);
}

TEST_P(ExtractMember, NothingTakesThePlaceOfTheOldFileWhenTheExtractionFails) {
  struct Case {
    const char* name;
    std::string bytes;
    int status;
    bool mustHaveBytes;
  } cases[] = {
      {"extractor stops part way (disk full)", "new li", 50, true},
      {"extractor could not be started", "", platform::kNotRun, true},
      {"empty list member", "", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("NOVRA124.LST", "old list\r\n");
    written = c.bytes;
    runner.status = c.status;
    EXPECT_EQ(extract(c.mustHaveBytes), -1);
    EXPECT_EQ(dir.read("NOVRA124.LST"), "old list\r\n");
    EXPECT_EQ(names(), "NOVRA124.LST ");
  }
}

TEST_P(ExtractMember, AnEmptyCompanionIsStillAFile) {
  written = "";
  EXPECT_EQ(extract(false), 0);
  EXPECT_TRUE(dir.exists("NOVRA124.LST"));
}

TEST_P(ExtractMember, AMissingListDirectoryRunsNothing) {
  MemberTarget target{dir.file("missing/NOVRA124.LST"), std::nullopt, true};
  EXPECT_EQ(extractMember(runner, request, target), -1);
  EXPECT_TRUE(runner.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExtractMember, ::testing::Values(ArchiveKind::Zip, ArchiveKind::Arj),
                         [](const auto& p) { return std::string(p.param == ArchiveKind::Zip ? "Zip" : "Arj"); });

}  // namespace
}  // namespace door

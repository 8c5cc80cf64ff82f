#include "door/list/list_extract.h"

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"

namespace door {
namespace {

using Argv = std::vector<std::string>;

TEST(ListExtract, ArgumentVectorsNameExactlyTheMembers) {
  struct Case {
    const char* name;
    ExtractRequest request;
    Argv argv;
  } cases[] = {
      {"zip with text and news",
       {ArchiveKind::Zip, "/dl/NOVRA124.ZIP", "/lists/", {"NOVRA124.LST", "NOVRA124.TXT", "novra124.nws"}},
       {"unzip", "-o", "-qq", "-j", "/dl/NOVRA124.ZIP", "NOVRA124.LST", "NOVRA124.TXT", "novra124.nws", "-d",
        "/lists/"}},
      {"arj list only",
       {ArchiveKind::Arj, "/dl/NOVRA124.ARJ", "/lists", {"NOVRA124.LST"}},
       {"arj", "e", "-y", "/dl/NOVRA124.ARJ", "/lists/", "NOVRA124.LST"}},
      {"hostile name stays one argument, wildcards literal",
       {ArchiveKind::Zip, "-odd.zip", "-dir", {"NOVRA1;rm -rf ~;.LST", "NOVRA*[1]?.TXT"}},
       {"unzip", "-o", "-qq", "-j", "./-odd.zip", "NOVRA1;rm -rf ~;.LST", "NOVRA\\*\\[1\\]\\?.TXT", "-d",
        "./-dir/"}},
  };
  for (const auto& c : cases) EXPECT_EQ(extractorArgv(c.request), c.argv) << c.name;
}

TEST(ListExtract, RunsWithoutShellInputOrOutput) {
  platform::FakeCommandRunner runner;
  runner.status = 3;
  ExtractRequest r{ArchiveKind::Arj, "/dl/NOVRA1.ARJ", "/lists/", {"NOVRA1.LST"}};
  EXPECT_EQ(extractMembers(runner, r), 3);
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_FALSE(runner.calls[0].shell);
  EXPECT_TRUE(runner.calls[0].options.stdinFromNull);
  EXPECT_TRUE(runner.calls[0].options.discardOutput);
  EXPECT_EQ(runner.calls[0].argv, extractorArgv(r));
}

}  // namespace
}  // namespace door

#include "common/newest_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace common {
namespace {

platform::FoundFile found(const char* name, int y, int m, int d, int secs) {
  return platform::FoundFile{name, platform::FileStamp{{y, m, d}, secs}, 1};
}

TEST(NewestFile, LatestDayWinsAndTiesGoToTheFirstListed) {
  struct Case {
    const char* what;
    std::vector<platform::FoundFile> files;
    const char* expected;
  };
  const Case cases[] = {
      {"later day", {found("A", 1992, 11, 1, 0), found("B", 1992, 12, 1, 0)}, "B"},
      {"earlier day listed last", {found("A", 1992, 12, 1, 0), found("B", 1992, 11, 30, 86399)}, "A"},
      {"same day, time not looked at", {found("A", 1992, 12, 1, 60), found("B", 1992, 12, 1, 80000)}, "A"},
      {"year boundary", {found("A", 1992, 12, 31, 0), found("B", 1993, 1, 1, 0)}, "B"},
      {"one file", {found("ONLY", 1990, 1, 1, 0)}, "ONLY"},
  };
  for (const auto& c : cases) {
    auto n = newestOf(c.files);
    ASSERT_TRUE(n) << c.what;
    EXPECT_EQ(n->name, c.expected) << c.what;
  }
  EXPECT_FALSE(newestOf({}));
}

TEST(NewestFile, SearchesTheDirectoryCaseInsensitively) {
  char tmpl[] = "/tmp/novra-newest-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  auto make = [&](const char* name, platform::CalendarDate d, int secs) {
    ASSERT_EQ(platform::writeWholeFile(dir + "/" + name, "x\r\n"), 0);
    ASSERT_EQ(platform::setFileStamp(dir + "/" + name, {d, secs}), 0);
  };
  make("novra212.lst", {1992, 12, 1}, 3600);
  make("NOVRA111.LST", {1992, 12, 1}, 80000);  // same day, listed first by name
  make("NOVRA999.LST", {1992, 11, 1}, 0);
  make("NOVRA300.ZIP", {1993, 1, 1}, 0);
  auto n = newestFile(dir + "/", "NOVRA*.LST");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->name, "NOVRA111.LST");
  EXPECT_EQ(n->size, 3);
  EXPECT_FALSE(newestFile(dir, "NOVRA*.ARJ"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace common

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(TempDir, HoldsFilesAndIsRemovedWithThem) {
  std::string where;
  {
    novra_testing::TempDir dir;
    where = dir.path();
    ASSERT_TRUE(std::filesystem::is_directory(where));
    std::string p = dir.write("sub/A.TXT", std::string("x\0y\r\n", 5));
    EXPECT_EQ(p, where + "/sub/A.TXT");
    EXPECT_EQ(dir.read("sub/A.TXT"), std::string("x\0y\r\n", 5));
    EXPECT_TRUE(dir.exists("sub/A.TXT"));
    EXPECT_EQ(dir.read("missing"), "");
    novra_testing::TempDir other;
    EXPECT_NE(other.path(), where);
  }
  EXPECT_FALSE(std::filesystem::exists(where));
}

}  // namespace

/*
 * Checks a WriteBehind over real files in a temporary directory and judges it by what the file
 * holds afterwards. In the first test writer and caller share one File, and the caller writes to
 * it directly only after drain(). In the second the file is open for reading, so the write fails.
 */
#include "platform/write_behind.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(WriteBehind, WritesEveryPieceInTheOrderHandedOver) {
  novra_testing::TempDir dir;
  File f;
  ASSERT_EQ(f.open(dir.file("OUT.LST"), File::Mode::Create), fileerr::kOk);
  std::string expected;
  {
    WriteBehind behind(f, 64);
    std::string piece;
    for (int i = 0; i < 200; ++i) {
      piece = "piece " + std::to_string(i) + "\r\n";
      expected += piece;
      behind.hand(piece);
      // hand() leaves the string empty, so the loop can fill it again.
      EXPECT_TRUE(piece.empty());
    }
    EXPECT_EQ(behind.drain(), fileerr::kOk);
    // Drained, the file is the caller's again.
    ASSERT_EQ(f.write("last\r\n"), fileerr::kOk);
    expected += "last\r\n";
    piece = "after\r\n";
    behind.hand(piece);
    expected += "after\r\n";
  }  // the destructor waits for the piece in hand
  f.close();
  EXPECT_EQ(dir.read("OUT.LST"), expected);
}

TEST(WriteBehind, AFailedWriteIsReportedAndNothingAfterItIsWritten) {
  novra_testing::TempDir dir;
  dir.write("OUT.LST", "kept");
  File f;
  ASSERT_EQ(f.open(dir.file("OUT.LST"), File::Mode::Read), fileerr::kOk);
  WriteBehind behind(f, 16);
  std::string piece = "refused";
  behind.hand(piece);
  EXPECT_NE(behind.drain(), fileerr::kOk);
  // A second piece after the failure must not clear the error.
  piece = "also refused";
  behind.hand(piece);
  EXPECT_NE(behind.drain(), fileerr::kOk);
  f.close();
  EXPECT_EQ(dir.read("OUT.LST"), "kept");
}

}  // namespace
}  // namespace platform

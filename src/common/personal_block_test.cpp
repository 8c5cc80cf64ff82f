#include "common/personal_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace pb = common::personal;

std::string programWithBlock(const pb::BlockBytes& block, std::size_t at, std::size_t size) {
  std::string file(size, '\x90');
  std::copy(block.begin(), block.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

void apply(std::string& file, std::size_t at, const pb::Record& record) {
  for (const auto& p : pb::patchesFor(at, record)) file.replace(p.offset, p.bytes.size(), p.bytes);
}

pb::BlockBytes blockAt(const std::string& file, std::size_t at) {
  pb::BlockBytes b{};
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), pb::kBlockSize, b.begin());
  return b;
}

TEST(PersonalBlock, PatchedBlockReadsBackAsTheBannerAndNothingElseChanges) {
  std::string file = programWithBlock(pb::initialBlock(), 1000, 5000);
  auto at = pb::findBlock(file);
  ASSERT_EQ(at, 1000u);
  const std::string before = file;
  apply(file, *at, pb::makeRecord("Twenty Chars BBS Inc", "212-555-1212"));
  EXPECT_EQ(file.size(), before.size());
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (i < 1000 + pb::kLengthOffset || i >= 1000 + pb::kBlockSize) {
      ASSERT_EQ(file[i], before[i]) << i;
    }
  }
  EXPECT_EQ(pb::bannerText(pb::recordFromBlock(blockAt(file, 1000))), "Twenty Chars BBS Inc  212-555-1212");
  // Scrambled in the file: the plain name is not there.
  EXPECT_EQ(file.find("Twenty"), std::string::npos);
  // Found again after patching, and a second patch gives the same bytes.
  ASSERT_EQ(pb::findBlock(file), 1000u);
  std::string again = file;
  apply(again, 1000, pb::makeRecord("Twenty Chars BBS Inc", "212-555-1212"));
  EXPECT_EQ(again, file);
}

TEST(PersonalBlock, NameIsCutToFortyAndTheCutNameStaysInsideItsSlot) {
  const std::string longName(60, 'N');
  auto record = pb::makeRecord(longName, "212-555-1212");
  EXPECT_EQ(record.nameLength, 40);
  std::string file = programWithBlock(pb::initialBlock(), 0, pb::kBlockSize);
  apply(file, 0, record);
  EXPECT_EQ(file.size(), pb::kBlockSize);
  EXPECT_EQ(pb::bannerText(pb::recordFromBlock(blockAt(file, 0))), std::string(40, 'N') + "  212-555-1212");
  for (const auto& p : pb::patchesFor(0, record)) {
    EXPECT_GE(p.offset, pb::kLengthOffset);
    EXPECT_LE(p.offset + p.bytes.size(), pb::kBlockSize);
  }
  // The phone field stands 46 bytes after the length byte.
  EXPECT_EQ(pb::patchesFor(7, record)[1].offset - pb::patchesFor(7, record)[0].offset, 46u);
}

TEST(PersonalBlock, BannerNeedsANameOfThreeToFortyCharacters) {
  EXPECT_FALSE(pb::bannerText(pb::Record{}));
  EXPECT_FALSE(pb::bannerText(pb::makeRecord("AB", "212-555-1212")));
  EXPECT_TRUE(pb::bannerText(pb::makeRecord("ABC", "212-555-1212")));
  pb::Record tooLong = pb::makeRecord("ABC", "212-555-1212");
  tooLong.nameLength = 41;  // a damaged file
  EXPECT_FALSE(pb::bannerText(tooLong));
}

TEST(PersonalBlock, FileWithoutOneBlockOfThisVersionIsNotPatched) {
  pb::BlockBytes otherVersion = pb::initialBlock();
  otherVersion[pb::kVersionOffset] = pb::kLayoutVersion + 1;
  const auto good = pb::initialBlock();
  std::string twice = programWithBlock(good, 10, 400);
  std::copy(good.begin(), good.end(), twice.begin() + 200);
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"no signature", std::string(9000, 'x')},
      {"other version", programWithBlock(otherVersion, 100, 1000)},
      {"two blocks", twice},
      {"block cut off by the end of the file", programWithBlock(good, 0, pb::kBlockSize).substr(0, pb::kBlockSize - 1)},
      {"empty file", ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(pb::findBlock(c.file)) << c.what;
}

}  // namespace

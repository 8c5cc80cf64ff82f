#include "common/background_read_ahead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace common {
namespace {

// A file in memory whose reads fail when they cover one offset, and which
// may be cut short after the reader has taken its size.
class TestFile final : public ByteSource {
 public:
  explicit TestFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override {
    got = 0;
    if (failAt >= offset && failAt < offset + static_cast<std::int64_t>(n)) return platform::fileerr::kDeviceIo;
    const int error = MemoryByteSource(bytes_).readAt(offset, buf, n, got);
    bytesRead += got;
    return error;
  }
  void shortenTo(std::size_t size) { bytes_.resize(size); }
  std::int64_t failAt = -1;
  std::size_t bytesRead = 0;

 private:
  std::string bytes_;
};

struct Block {
  std::int64_t start;
  std::string raw, text;
  bool operator==(const Block&) const = default;
};

struct Read {
  std::vector<Block> blocks;
  int error = 0;
  bool operator==(const Read&) const = default;
};

Read readAll(BlockReader& reader, std::size_t most = SIZE_MAX) {
  Read out;
  while (out.blocks.size() < most && reader.next())
    out.blocks.push_back({reader.blockStart(), std::string(reader.raw()), std::string(reader.text())});
  out.error = reader.error();
  return out;
}

// Listing-like lines of changing length, now and then one longer than a block.
std::string listOf(std::size_t size) {
  std::string s;
  for (int i = 0; s.size() < size; ++i) {
    s += "212-555-" + std::to_string(1000 + i) + std::string(static_cast<std::size_t>(i * 37 % 90), 'x');
    if (i % 41 == 40) s += std::string(1500, 'y');
    s += "\r\n";
  }
  s.resize(size);
  return s;
}

constexpr std::size_t kPiece = 4096;
constexpr std::size_t kPieces = 4;

// The same file read plainly and through the thread, block by block.
void expectSameBlocks(const std::string& list, std::size_t blockSize, std::int64_t failAt = -1,
                      std::size_t pieceSize = kPiece) {
  TestFile plainFile(list), aheadFile(list);
  plainFile.failAt = aheadFile.failAt = failAt;
  const auto size = static_cast<std::int64_t>(list.size());
  BlockReader plain(plainFile, size, blockSize);
  BackgroundReadAhead ahead(aheadFile, size, pieceSize, kPieces);
  BlockReader fast(ahead, size, blockSize);
  const Read want = readAll(plain);
  EXPECT_EQ(readAll(fast), want);
  EXPECT_EQ(want.error != 0, failAt >= 0 && failAt < size);
  ahead.stop();
  // Every byte read once, however the blocks fall on the pieces.
  if (failAt < 0 && blockSize <= pieceSize) EXPECT_EQ(aheadFile.bytesRead, list.size());
}

TEST(BackgroundReadAhead, GivesTheBlocksOfAPlainRead) {
  struct Case {
    std::size_t size, block;
  };
  const Case cases[] = {
      {0, 1000},                  // empty
      {1, 1000},        {999, 1000},  {1000, 1000},   // smaller than a block, exactly one
      {kPiece - 1, 1000}, {kPiece, 1000}, {kPiece + 1, 1000},  // around a piece's end
      {2 * kPiece, kPiece},       // blocks as large as a piece: most straddle two
      {kPieces * kPiece + 17, 1000},  // the ring used round more than once
      {100000, 1000},   {100000, 999}, {100000, 4095},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " block " << c.block);
    expectSameBlocks(listOf(c.size), c.block);
  }
}

TEST(BackgroundReadAhead, BlocksLargerThanAPieceAreReadOnTheirOwn) {
  expectSameBlocks(listOf(30000), 1000, -1, 512);
}

TEST(BackgroundReadAhead, AReadErrorShowsAtTheBlockItHits) {
  const std::string list = listOf(60000);
  // In the first piece, in a later one, on a piece boundary, in the very
  // last byte: the blocks before it all arrive, then the error.
  for (std::int64_t failAt : {std::int64_t{10}, std::int64_t{23456}, std::int64_t{3 * kPiece},
                              std::int64_t{3 * kPiece - 1}, std::int64_t{59999}}) {
    SCOPED_TRACE(failAt);
    expectSameBlocks(list, 1000, failAt);
  }
}

TEST(BackgroundReadAhead, AFileCutShortAfterItsSizeWasTakenEndsWhereItNowEnds) {
  const std::string list = listOf(50000);
  for (std::size_t cut : {std::size_t{0}, std::size_t{2500}, std::size_t{kPiece}, std::size_t{30001}}) {
    SCOPED_TRACE(cut);
    TestFile plainFile(list), aheadFile(list);
    BlockReader plain(plainFile, 50000, 1000);
    BackgroundReadAhead ahead(aheadFile, 50000, kPiece, kPieces);
    BlockReader fast(ahead, 50000, 1000);
    plainFile.shortenTo(cut);
    aheadFile.shortenTo(cut);
    const Read want = readAll(plain);
    EXPECT_EQ(readAll(fast), want);
    EXPECT_EQ(want.error, 0);
  }
}

TEST(BackgroundReadAhead, AScanStoppedEarlyStartsAgainFromTheTop) {
  const std::string list = listOf(80000);
  TestFile plainFile(list), aheadFile(list);
  BlockReader plain(plainFile, 80000, 1000);
  BackgroundReadAhead ahead(aheadFile, 80000, kPiece, kPieces);
  BlockReader fast(ahead, 80000, 1000);
  const Read want = readAll(plain);
  for (std::size_t stopAfter : {1, 5, 30, 1000}) {
    SCOPED_TRACE(stopAfter);
    fast.rewind();
    readAll(fast, stopAfter);
    fast.rewind();
    EXPECT_EQ(readAll(fast), want);
    if (stopAfter == 30) ahead.stop();  // stopped between two searches: the next read starts it again
  }
}

std::size_t threadsNow() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(BackgroundReadAhead, ItsThreadEndsWithTheScanHoweverItEnds) {
  const std::string list = listOf(100000);
  const std::size_t before = threadsNow();
  TestFile file(list);
  {
    BackgroundReadAhead ahead(file, 100000, kPiece, kPieces);
    BlockReader reader(ahead, 100000, 1000);
    EXPECT_EQ(threadsNow(), before);  // none until the first read
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(threadsNow(), before + 1);
  }  // left in the middle, with pieces still to read
  EXPECT_EQ(threadsNow(), before);
  try {
    BackgroundReadAhead ahead(file, 100000, kPiece, kPieces);
    BlockReader reader(ahead, 100000, 1000);
    while (reader.next())
      if (reader.blockStart() > 50000) throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(threadsNow(), before);
}

}  // namespace
}  // namespace common

#include "common/block_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace common {
namespace {

struct Scan {
  std::vector<std::string> lines;
  std::vector<std::int64_t> starts;
};

Scan scanAll(std::string_view bytes, std::size_t blockSize) {
  MemoryByteSource src(bytes);
  BlockReader reader(src, static_cast<std::int64_t>(bytes.size()), blockSize);
  Scan out;
  // Each block must move the reader on; a bound guards the test itself.
  for (std::size_t guard = 0; reader.next(); ++guard) {
    EXPECT_LT(guard, bytes.size() + 2) << "reader does not advance";
    if (guard > bytes.size() + 2) break;
    out.starts.push_back(reader.blockStart());
    LineCutter cut(reader.text());
    std::string_view line;
    while (cut.next(line)) out.lines.emplace_back(line);
  }
  EXPECT_TRUE(reader.done());
  EXPECT_EQ(reader.error(), 0);
  return out;
}

using Lines = std::vector<std::string>;

TEST(BlockReader, CutsBlocksIntoLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t blockSize;
    Lines lines;
    std::vector<std::int64_t> starts;
  };
  const Case cases[] = {
      {"one block", "AB\r\nCD\r\n", 64, {"AB", "CD"}, {0}},
      {"cut after the last line feed", "AB\r\nCDEF\r\nG\r\n", 8, {"AB", "CDEF", "G"}, {0, 4, 13}},
      {"CR at block end, LF in the next block", "ABC\r\nDEF\r\n", 4, {"ABC", "DEF"}, {0, 5, 10}},
      {"CR at block end and end of file", "AB\r", 3, {"AB"}, {0, 3}},
      {"last line without CR is never seen", "AB\r\nCD", 64, {"AB"}, {0}},
      {"byte after CR skipped, whatever it is", "A\rXB\r\n", 64, {"A", "B"}, {0}},
      {"tail with a CR is read once, in the next block",
       "AB\r\nC\rXD\r\nE\r\n", 8, {"AB", "C", "D", "E"}, {0, 4, 13}},
      {"no line feed at all still advances", std::string(20, 'X'), 8, {}, {0, 8, 16}},
      {"over-long line dropped whole", "0123456789ABC\r\nOK\r\n", 8, {"OK"}, {0, 8, 15}},
      {"empty file", "", 8, {}, {0}},
      {"lone line feeds are text", "A\nB\r\n", 64, {"A\nB"}, {0}},
  };
  for (const auto& c : cases) {
    Scan s = scanAll(c.bytes, c.blockSize);
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.starts, c.starts) << c.what;
  }
}

TEST(BlockReader, RawBlockAndItsCutText) {
  // "NEEDLE" begins in block 1 but is cut off with its line; the block that
  // holds its whole line is the one whose text contains it.
  std::string bytes = "AAAA\r\nNEEDLE\r\n";
  MemoryByteSource src(bytes);
  BlockReader reader(src, static_cast<std::int64_t>(bytes.size()), 9);
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.raw(), "AAAA\r\nNEE");
  EXPECT_EQ(reader.text(), "AAAA\r\n");
  EXPECT_EQ(reader.text().find("NEEDLE"), std::string_view::npos);
  ASSERT_TRUE(reader.next());
  EXPECT_TRUE(reader.isLast());
  EXPECT_NE(reader.text().find("NEEDLE"), std::string_view::npos);
  EXPECT_FALSE(reader.next());
  reader.rewind();
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.blockStart(), 0);
}

// Well-formed text of lines shorter than a block reads back line for line at
// both block sizes, whatever the line lengths are.
TEST(BlockReader, ReadsEveryLineOfAWellFormedFile) {
  std::string bytes;
  Lines expected;
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string line(static_cast<std::size_t>((seed >> 16) % 120), static_cast<char>('A' + i % 26));
    if (i % 97 == 0) line.assign(5000, 'L');
    expected.push_back(line);
    bytes += line + "\r\n";
  }
  for (std::size_t size : {kDoorBlockSize, kSearcherBlockSize, std::size_t{5003}}) {
    EXPECT_EQ(scanAll(bytes, size).lines, expected) << "block size " << size;
  }
}

TEST(BlockReader, GarbageNeverStallsOrYieldsCarriageReturns) {
  unsigned seed = 12345;
  for (int round = 0; round < 200; ++round) {
    seed = seed * 1103515245u + 12345u;
    std::string bytes((seed >> 8) % 3000, '\0');
    for (auto& b : bytes) {
      seed = seed * 1103515245u + 12345u;
      unsigned r = (seed >> 16) % 8;
      b = r == 0 ? '\r' : r == 1 ? '\n' : r == 2 ? '\x1a' : static_cast<char>(seed >> 24);
    }
    std::size_t blockSize = 1 + (seed >> 4) % 64;
    Scan s = scanAll(bytes, blockSize);
    for (const auto& line : s.lines) EXPECT_EQ(line.find('\r'), std::string::npos);
  }
}

TEST(BlockReader, ReadsThroughAnOpenFile) {
  char tmpl[] = "/tmp/novra-block-XXXXXX";
  int fd = ::mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(platform::writeWholeFile(tmpl, "212-555-1212 NY\r\n415-555-0000 CA\r\n"), 0);
  platform::File f;
  ASSERT_EQ(f.open(tmpl, platform::File::Mode::Read), 0);
  FileByteSource src(f);
  BlockReader reader(src, f.size(), 20);
  Lines got;
  while (reader.next()) {
    LineCutter cut(reader.text());
    std::string_view line;
    while (cut.next(line)) got.emplace_back(line);
  }
  EXPECT_EQ(got, (Lines{"212-555-1212 NY", "415-555-0000 CA"}));
  f.close();
  ::unlink(tmpl);

  platform::File closed;
  FileByteSource bad(closed);
  BlockReader failing(bad, 100, 20);
  EXPECT_FALSE(failing.next());
  EXPECT_EQ(failing.error(), platform::fileerr::kBadHandle);
}

TEST(SplitLines, SmallFilesWithEndOfFileMarks) {
  EXPECT_EQ(splitLines("A\r\nB\x1a\r\nC"), (Lines{"A", "B"}));
  EXPECT_EQ(splitLines("A\r\nB\x1a\r\nC", true, true), (Lines{"A", "B", "C"}));
  EXPECT_EQ(splitLines("A\r\n\x1a", true, true), (Lines{"A"}));
  EXPECT_EQ(splitLines("A\x1a\r\n", false), (Lines{"A\x1a"}));
  EXPECT_EQ(splitLines(""), Lines{});
  EXPECT_EQ(splitLines("\r\n\r\n"), (Lines{"", ""}));

  std::string_view line;
  LineCutter cut("X\x1a\r\n", true);
  ASSERT_TRUE(cut.next(line));
  EXPECT_EQ(line, "X");
  EXPECT_FALSE(cut.next(line));
}

}  // namespace
}  // namespace common

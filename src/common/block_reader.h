// Reading the NOVRA list (and other CR LF text) in fixed blocks.
//
// A block is cut back to just after its last line feed and the next block
// starts there; when the block's last byte is a carriage return, the whole
// block is used and the next one starts one byte later (skipping the line
// feed). Lines are split at each carriage return and the byte after it is
// skipped; text after the last carriage return of a block is not a line.
// A block with no line feed and no closing carriage return belongs to an
// over-long line: it gives no lines, the reader still moves on by a whole
// block, and the rest of that line up to its line feed in the next block is
// dropped too, so malformed input can neither stall a reader nor show up as
// line fragments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace common {

inline constexpr std::size_t kDoorBlockSize = 8192;
inline constexpr std::size_t kSearcherBlockSize = 16384;

// Where a block reader gets its bytes: an absolute seek and a read.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes at `offset`; `got` is what arrived. A platform::fileerr
  // number on failure.
  virtual int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) = 0;
  // The same bytes without a copy, when the source holds them in memory;
  // valid until the next call. False when it does not: then readAt.
  virtual bool viewAt(std::int64_t offset, std::size_t n, std::string_view& bytes) {
    (void)offset, (void)n, (void)bytes;
    return false;
  }
};

// The open list file.
class FileByteSource final : public ByteSource {
 public:
  explicit FileByteSource(platform::File& file) : file_(file) {}
  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override;

 private:
  platform::File& file_;
};

// Bytes in memory (tests, small files).
class MemoryByteSource final : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}
  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override;

 private:
  std::string_view bytes_;
};

// Reads ahead of a block reader in larger pieces and hands out its blocks
// from memory: the blocks are the same, but a search over a file makes one
// read call per piece instead of a seek and a read per block. A piece that
// cannot be read is not an error yet: the block asked for is then read on
// its own, so an error shows at the block where it happens.
//
// A piece lands in memory at the same place within a page as it has in the
// file: the kernel copies page-aligned source to page-aligned destination
// about a fifth faster than to an address 16 bytes off, which is where a
// plain heap buffer of this size starts.
inline constexpr std::size_t kReadAheadSize = 512 * 1024;
inline constexpr std::size_t kPageSize = 4096;

// Memory that starts at a page boundary.
struct PageFree {
  void operator()(char* p) const { ::operator delete[](p, std::align_val_t{kPageSize}); }
};
using PageBuffer = std::unique_ptr<char[], PageFree>;
inline PageBuffer pageBuffer(std::size_t n) { return PageBuffer(new (std::align_val_t{kPageSize}) char[n]); }

class ReadAheadSource final : public ByteSource {
 public:
  explicit ReadAheadSource(ByteSource& inner, std::size_t pieceSize = kReadAheadSize);
  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override;
  bool viewAt(std::int64_t offset, std::size_t n, std::string_view& bytes) override;

 private:
  ByteSource& inner_;
  std::size_t pieceSize_;
  PageBuffer memory_;       // pieceSize_ + a page, page-aligned
  char* piece_ = nullptr;    // where the current piece starts in memory_
  std::int64_t start_ = 0;   // file offset of piece_[0]
  std::size_t have_ = 0;     // bytes of the piece read
  bool valid_ = false;
};

class BlockReader {
 public:
  // `size` is the list's size as found at start; reads never go past it.
  BlockReader(ByteSource& source, std::int64_t size, std::size_t blockSize = kDoorBlockSize);

  // Back to the start of the file (every search begins here).
  void rewind();
  // Reads the next block. False when the last block has been handled
  // already, or on a read error (error() is then non-zero).
  bool next();

  // The current block as cut back: the text its lines come from.
  std::string_view text() const { return text_; }
  // Every byte read for the current block, before cutting: "the block" of a
  // search's cheap block test, which decides whether its lines are looked
  // at (and counted) at all.
  std::string_view raw() const { return raw_; }
  bool isLast() const { return last_; }
  bool done() const { return finished_; }
  std::int64_t blockStart() const { return blockStart_; }
  std::int64_t nextStart() const { return position_; }
  std::int64_t size() const { return size_; }
  std::size_t blockSize() const { return blockSize_; }
  int error() const { return error_; }

 private:
  ByteSource& source_;
  std::int64_t size_;
  std::size_t blockSize_;
  std::vector<char> buffer_;
  std::string_view raw_;
  std::string_view text_;
  std::int64_t position_ = 0;
  std::int64_t blockStart_ = 0;
  bool last_ = false;
  bool finished_ = false;
  bool inLongLine_ = false;
  int error_ = 0;
};

// Cuts text into lines: up to the next carriage return, the next line two
// bytes after it; text with no carriage return left is not a line.
class LineCutter {
 public:
  explicit LineCutter(std::string_view text, bool dropEofMark = false)
      : text_(text), dropEofMark_(dropEofMark) {}
  bool next(std::string_view& line);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool dropEofMark_;
};

// The start of the line LineCutter gives that holds byte `at` of `text`,
// when `from` is the start of a line at or before `at` (so the lines in
// between need not be cut); npos when `at` is the byte after a line's
// carriage return, which belongs to no line.
std::size_t lineStartOf(std::string_view text, std::size_t from, std::size_t at);

// The line that holds byte `hit`, when `pos` is a line start at or before
// it (the lines in between are passed over); `pos` moves to the next line.
// False when the text has no line there. `skipped` (and `pos` moved on
// past it) when the hit is the byte after a carriage return, in no line.
bool lineHolding(std::string_view text, std::size_t& pos, std::size_t hit, std::string_view& line, bool& skipped);

// All lines of a small text file (configuration, drop files) cut the same
// way. With `keepUnterminated` a last line without carriage return counts
// too (the configuration reader); drop-file readers never see it. With
// `dropEofMark` a Ctrl-Z (1Ah) at the end of a line is dropped.
std::vector<std::string> splitLines(std::string_view text, bool dropEofMark = true,
                                    bool keepUnterminated = false);

}  // namespace common

#include "common/block_reader.h"

#include <algorithm>
#include <cstring>

namespace common {

int FileByteSource::readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) {
  const int e = file_.readAt(offset, buf, n, got);
  return e == platform::fileerr::kEndOfFile ? platform::fileerr::kOk : e;
}

int MemoryByteSource::readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (offset < 0) return platform::fileerr::kBadRecord;
  auto at = static_cast<std::size_t>(offset);
  if (at >= bytes_.size()) return platform::fileerr::kOk;
  got = std::min(n, bytes_.size() - at);
  std::memcpy(buf, bytes_.data() + at, got);
  return platform::fileerr::kOk;
}

ReadAheadSource::ReadAheadSource(ByteSource& inner, std::size_t pieceSize)
    : inner_(inner),
      pieceSize_(pieceSize == 0 ? kReadAheadSize : pieceSize),
      memory_(pageBuffer(pieceSize_ + kPageSize)),
      piece_(memory_.get()) {}

bool ReadAheadSource::viewAt(std::int64_t offset, std::size_t n, std::string_view& bytes) {
  const std::int64_t end = start_ + static_cast<std::int64_t>(have_);
  const bool covered = valid_ && offset >= start_ && offset + static_cast<std::int64_t>(n) <= end;
  // A short piece ended at the end of the file: a block from it gets what is there.
  const bool atEnd = valid_ && have_ < pieceSize_ && offset >= start_ && offset <= end;
  if (!covered && !atEnd) {
    valid_ = false;
    if (n > pieceSize_ || offset < 0) return false;
    piece_ = memory_.get() + static_cast<std::size_t>(offset) % kPageSize;
    std::size_t read = 0;
    if (inner_.readAt(offset, piece_, pieceSize_, read) != platform::fileerr::kOk) return false;
    start_ = offset;
    have_ = read;
    valid_ = true;
  }
  const auto at = static_cast<std::size_t>(offset - start_);
  bytes = std::string_view(piece_ + at, std::min(n, have_ - at));
  return true;
}

int ReadAheadSource::readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) {
  got = 0;
  std::string_view bytes;
  if (!viewAt(offset, n, bytes)) return inner_.readAt(offset, buf, n, got);
  got = bytes.size();
  if (got > 0) std::memcpy(buf, bytes.data(), got);
  return platform::fileerr::kOk;
}

BlockReader::BlockReader(ByteSource& source, std::int64_t size, std::size_t blockSize)
    : source_(source),
      size_(size < 0 ? 0 : size),
      blockSize_(blockSize == 0 ? kDoorBlockSize : blockSize),
      buffer_(blockSize_) {}

void BlockReader::rewind() {
  position_ = 0;
  blockStart_ = 0;
  raw_ = {};
  text_ = {};
  last_ = finished_ = inLongLine_ = false;
  error_ = 0;
}

bool BlockReader::next() {
  if (finished_ || last_) {
    finished_ = true;
    text_ = {};
    return false;
  }
  blockStart_ = position_;
  const std::int64_t remaining = std::max<std::int64_t>(0, size_ - position_);
  std::size_t want = blockSize_;
  if (remaining < static_cast<std::int64_t>(blockSize_)) {
    want = static_cast<std::size_t>(remaining);
    last_ = true;
  }
  std::string_view raw;
  if (!source_.viewAt(blockStart_, want, raw)) {
    std::size_t got = 0;
    if (int e = source_.readAt(blockStart_, buffer_.data(), want, got)) {
      error_ = e;
      finished_ = true;
      raw_ = {};
      text_ = {};
      return false;
    }
    raw = std::string_view(buffer_.data(), got);
  }
  const std::size_t got = raw.size();
  if (got < want) last_ = true;  // the file shrank meanwhile: take what is there
  raw_ = raw;

  bool endsInCr = false;
  if (last_) {
    text_ = raw;
    position_ = blockStart_ + static_cast<std::int64_t>(got);
  } else if (raw.back() == '\r') {
    endsInCr = true;
    text_ = raw;
    const std::int64_t end = blockStart_ + static_cast<std::int64_t>(blockSize_);
    position_ = end + 1 > size_ ? end : end + 1;
  } else if (const void* found = ::memrchr(raw.data(), '\n', raw.size()); found != nullptr) {
    const auto lf = static_cast<std::size_t>(static_cast<const char*>(found) - raw.data());
    text_ = raw.substr(0, lf + 1);
    position_ = blockStart_ + static_cast<std::int64_t>(lf) + 1;
  } else {
    // Part of a line of a block's length or more: no lines from it, but the
    // reader moves on by the whole block.
    text_ = {};
    position_ = blockStart_ + static_cast<std::int64_t>(blockSize_);
    inLongLine_ = true;
    return true;
  }

  if (inLongLine_) {
    // The rest of an over-long line, up to its line feed, is no line either.
    auto lf = text_.find('\n');
    if (lf != std::string_view::npos) {
      text_.remove_prefix(lf + 1);
      inLongLine_ = false;
    } else {
      text_ = {};
      inLongLine_ = !endsInCr;
    }
  }
  return true;
}

bool LineCutter::next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  auto cr = text_.find('\r', pos_);
  if (cr == std::string_view::npos) {
    pos_ = text_.size();
    return false;
  }
  line = text_.substr(pos_, cr - pos_);
  pos_ = cr + 2;
  if (dropEofMark_ && !line.empty() && line.back() == '\x1a') line.remove_suffix(1);
  return true;
}

std::size_t lineStartOf(std::string_view text, std::size_t from, std::size_t at) {
  const char* base = text.data();
  const void* found = at > from ? ::memrchr(base + from, '\r', at - from) : nullptr;
  if (found == nullptr) return from;
  const auto cr = static_cast<std::size_t>(static_cast<const char*>(found) - base);
  // In a run of carriage returns every other one ends a line and the one
  // after it is skipped; the first of the run ends a line.
  std::size_t run = cr;
  while (run > from && base[run - 1] == '\r') --run;
  if ((cr - run) % 2 == 1) return cr + 1;
  return at == cr + 1 ? std::string_view::npos : cr + 2;
}

bool lineHolding(std::string_view text, std::size_t& pos, std::size_t hit, std::string_view& line, bool& skipped) {
  const std::size_t start = lineStartOf(text, pos, hit);
  skipped = start == std::string_view::npos;
  if (skipped) {
    pos = hit + 1;
    return true;
  }
  const void* cr = hit < text.size() ? std::memchr(text.data() + hit, '\r', text.size() - hit) : nullptr;
  if (cr == nullptr) return false;
  const auto end = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
  line = text.substr(start, end - start);
  pos = end + 2;
  return true;
}

std::vector<std::string> splitLines(std::string_view text, bool dropEofMark,
                                    bool keepUnterminated) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto cr = text.find('\r', pos);
    std::string_view line;
    if (cr == std::string_view::npos) {
      if (!keepUnterminated) break;
      line = text.substr(pos);
      pos = text.size();
      // A lone end-of-file mark after the last line is no line.
      if (line == "\x1a") break;
    } else {
      line = text.substr(pos, cr - pos);
      pos = cr + 2;
    }
    if (dropEofMark && !line.empty() && line.back() == '\x1a') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

}  // namespace common

/*
 * Reads a byte source ahead of its caller, in fixed-size pieces kept in a ring that a background
 * thread fills. Piece numbers from held_ up to, but not including, next_ are in the ring, each at
 * its number modulo the ring size. viewAt and readAt fetch through piece(), which moves held_
 * forward, waits for the thread, or restarts it elsewhere after a jump. One mutex guards this
 * state but is released during the thread's reads.
 */
#include "common/background_read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/quiet_thread.h"

namespace common {

// At least two pieces, because a block of up to one piece's length can straddle a boundary and
// readAt keeps the first while it waits for the second.
BackgroundReadAhead::BackgroundReadAhead(ByteSource& inner, std::int64_t size, std::size_t pieceSize,
                                         std::size_t pieces)
    : inner_(inner),
      size_(std::max<std::int64_t>(0, size)),
      pieceSize_(std::max<std::size_t>(1, pieceSize)),
      ring_(std::max<std::size_t>(2, pieces)) {
  for (Piece& p : ring_) p.bytes.resize(pieceSize_);
}

BackgroundReadAhead::~BackgroundReadAhead() { stop(); }

// quit_ is set under the lock so the thread cannot miss it between its test and its sleep.
// Clearing it after the join, with halted_ left set, lets a later request start a new thread.
void BackgroundReadAhead::stop() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  workerWake_.notify_one();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  quit_ = false;
  halted_ = true;
}

// With 8 slots, held_ 3 and next_ 9, 3 + 8 - 9 = 2 slots are free.
bool BackgroundReadAhead::canRead(std::size_t freePieces) const {
  const auto free = held_ + static_cast<std::int64_t>(ring_.size()) - next_;
  return !halted_ && next_ * static_cast<std::int64_t>(pieceSize_) < size_ &&
         free >= static_cast<std::int64_t>(freePieces);
}

void BackgroundReadAhead::work() {
  std::unique_lock lock(mutex_);
  // Woken for half a ring at a time, not for every piece the reader lets go.
  const std::size_t half = std::max<std::size_t>(1, ring_.size() / 2);
  for (;;) {
    if (!quit_ && !canRead(1)) {
      workerWaiting_ = true;
      workerWake_.wait(lock, [&] { return quit_ || canRead(half); });
      workerWaiting_ = false;
    }
    if (quit_) return;
    const std::int64_t index = next_;
    Piece& p = ring_[static_cast<std::size_t>(index) % ring_.size()];
    const std::int64_t at = index * static_cast<std::int64_t>(pieceSize_);
    const auto asked = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(pieceSize_), size_ - at));
    busy_ = true;
    // The slot being filled lies outside held_..next_, so the reader does not touch it while the
    // lock is off; busy_ makes pause() wait for this read.
    lock.unlock();
    std::size_t got = 0;
    const int error = inner_.readAt(at, p.bytes.data(), asked, got);
    lock.lock();
    busy_ = false;
    p.have = std::min(got, asked);
    p.error = error;
    ++next_;
    // A failed or short piece still counts as read, so the reader gets its error or length instead
    // of waiting forever.
    if (error != platform::fileerr::kOk || got < asked) halted_ = true;
    if (readerWaiting_ && (next_ > readerWants_ || halted_)) readerWake_.notify_one();
  }
}

// Does one step of the thread's work under the caller's lock, for when no thread could be started.
void BackgroundReadAhead::readHere() {
  const std::int64_t index = next_;
  Piece& p = ring_[static_cast<std::size_t>(index) % ring_.size()];
  const std::int64_t at = index * static_cast<std::int64_t>(pieceSize_);
  const auto asked = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(pieceSize_), size_ - at));
  std::size_t got = 0;
  p.error = inner_.readAt(at, p.bytes.data(), asked, got);
  p.have = std::min(got, asked);
  ++next_;
  if (p.error != platform::fileerr::kOk || got < asked) halted_ = true;
}

// Setting halted_ first stops further reads and also satisfies the thread's condition for waking
// the reader.
void BackgroundReadAhead::pause(std::unique_lock<std::mutex>& lock) {
  halted_ = true;
  if (!busy_) return;
  readerWaiting_ = true;
  readerWake_.wait(lock, [&] { return !busy_; });
  readerWaiting_ = false;
}

void BackgroundReadAhead::restart(std::unique_lock<std::mutex>& lock, std::int64_t index) {
  pause(lock);
  held_ = next_ = index;
  halted_ = false;
  if (!thread_.joinable() && !noThread_) {
    try {
      thread_ = platform::startQuietThread([this] { work(); });
    } catch (const std::system_error&) {
      noThread_ = true;  // then every piece is read on the caller's thread
    }
  }
  workerWake_.notify_one();
}

// The returned piece stays intact until a later call raises held_ past it or restarts the ring.
const BackgroundReadAhead::Piece& BackgroundReadAhead::piece(std::int64_t index, std::int64_t keep) {
  std::unique_lock lock(mutex_);
  const std::size_t half = std::max<std::size_t>(1, ring_.size() / 2);
  // Caps the wait below: with 250 bytes in pieces of 100 the last piece is 2, and waiting for a
  // piece 3 would never end.
  const std::int64_t last = (size_ - 1) / static_cast<std::int64_t>(pieceSize_);
  for (;;) {
    // A jump (a rewind, a skip) or a piece the thread stopped before: read
    // from there afresh.
    if (keep < held_ || index > next_ || (index == next_ && halted_)) restart(lock, keep);
    if (keep > held_) {
      held_ = keep;
      if (workerWaiting_ && canRead(half)) workerWake_.notify_one();
    }
    if (index < next_) return ring_[static_cast<std::size_t>(index) % ring_.size()];
    if (noThread_) {
      readHere();
      continue;
    }
    // Woken when half a ring is ready (or the thread stopped), not per piece.
    readerWants_ = std::min<std::int64_t>(index + static_cast<std::int64_t>(half) - 1, last);
    readerWaiting_ = true;
    readerWake_.wait(lock, [&] { return next_ > readerWants_ || halted_; });
    readerWaiting_ = false;
  }
}

bool BackgroundReadAhead::viewAt(std::int64_t offset, std::size_t n, std::string_view& bytes) {
  if (n == 0 && offset >= 0) {
    bytes = {};
    return true;
  }
  if (offset < 0 || n > pieceSize_ || offset > size_ - static_cast<std::int64_t>(n)) return false;
  const std::int64_t index = offset / static_cast<std::int64_t>(pieceSize_);
  const Piece& p = piece(index, index);
  if (p.error != platform::fileerr::kOk) return false;
  const auto at = static_cast<std::size_t>(offset - index * static_cast<std::int64_t>(pieceSize_));
  // Across the end of a full piece: readAt copies it out of both.
  if (at + n > pieceSize_ && p.have == pieceSize_) return false;
  // A source that ends before its stated size gives a shorter view, possibly empty, and still
  // returns true.
  const std::size_t from = std::min(at, p.have);
  bytes = std::string_view(p.bytes.data() + from, std::min(n, p.have - from));
  return true;
}

int BackgroundReadAhead::readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (offset >= 0 && n <= pieceSize_ && offset <= size_ - static_cast<std::int64_t>(n)) {
    bool failed = false;
    while (got < n) {
      const std::int64_t at = offset + static_cast<std::int64_t>(got);
      const std::int64_t index = at / static_cast<std::int64_t>(pieceSize_);
      // The piece the block starts in stays: the next block may start there too.
      const Piece& p = piece(index, offset / static_cast<std::int64_t>(pieceSize_));
      if (p.error != platform::fileerr::kOk) {
        failed = true;
        break;
      }
      const auto in = static_cast<std::size_t>(at - index * static_cast<std::int64_t>(pieceSize_));
      if (in >= p.have) break;  // the file ended here
      const std::size_t take = std::min(n - got, p.have - in);
      std::memcpy(buf + got, p.bytes.data() + in, take);
      got += take;
      if (p.have < pieceSize_) break;
    }
    if (!failed) return platform::fileerr::kOk;
    // Drops what was copied before the failed piece, since the whole block is read again directly,
    // and that read's result is the one reported.
    got = 0;
  }
  // The block on its own, with the thread idle: the inner source is never
  // used by both.
  {
    std::unique_lock lock(mutex_);
    pause(lock);
  }
  return inner_.readAt(offset, buf, n, got);
}

}  // namespace common

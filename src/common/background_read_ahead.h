// A read-ahead whose pieces are read by a helper thread while the caller
// works on the blocks of the piece before: the copy of the list out of the
// page cache overlaps the scan instead of adding to it. Blocks, errors and
// end of file are as with ReadAheadSource: a piece that fails is not an
// error yet, the block asked for is then read on its own (on the caller's
// thread), so an error shows at the block where it happens; a short piece
// means the file ended there and a block from it gets what is there.
//
// The pieces sit at fixed offsets (multiples of the piece size) in a small
// ring, so memory stays fixed; a block that straddles two pieces is copied
// out of both. Reads never go past `size`, the list's size as found at
// start. The thread starts at the first read, takes no signals, and is
// stopped and joined when the source is destroyed (however the scan ends);
// the inner source is used by one thread at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "common/block_reader.h"

namespace common {

// Small pieces measured best on a two-core overlap: a piece is read, handed
// over and scanned while it is still in the caches of both cores.
inline constexpr std::size_t kBackgroundPieceSize = 64 * 1024;
inline constexpr std::size_t kBackgroundPieces = 16;

class BackgroundReadAhead final : public ByteSource {
 public:
  BackgroundReadAhead(ByteSource& inner, std::int64_t size, std::size_t pieceSize = kBackgroundPieceSize,
                      std::size_t pieces = kBackgroundPieces);
  ~BackgroundReadAhead() override;
  BackgroundReadAhead(const BackgroundReadAhead&) = delete;
  BackgroundReadAhead& operator=(const BackgroundReadAhead&) = delete;

  int readAt(std::int64_t offset, char* buf, std::size_t n, std::size_t& got) override;
  bool viewAt(std::int64_t offset, std::size_t n, std::string_view& bytes) override;

  // Stops and joins the thread; a later read starts it again.
  void stop();

 private:
  struct Piece {
    std::vector<char> bytes;
    std::size_t have = 0;
    int error = 0;
  };

  void work();
  // Waits until piece `index` is read and gives it; the pieces before
  // `keep` go back to the ring.
  const Piece& piece(std::int64_t index, std::int64_t keep);
  // The thread idle and reading nothing more until the next restart.
  void pause(std::unique_lock<std::mutex>& lock);
  void restart(std::unique_lock<std::mutex>& lock, std::int64_t index);
  bool canRead(std::size_t freePieces) const;
  // Reads piece `next_` on this thread (no helper thread could be made).
  void readHere();

  ByteSource& inner_;
  const std::int64_t size_;
  const std::size_t pieceSize_;
  std::vector<Piece> ring_;

  std::mutex mutex_;
  std::condition_variable workerWake_;
  std::condition_variable readerWake_;
  std::int64_t held_ = 0;  // the oldest piece the reader may still use
  std::int64_t next_ = 0;  // the next piece to read; [held_, next_) are read
  std::int64_t readerWants_ = 0;  // a waiting reader is woken once next_ passes this
  bool halted_ = true;     // no more pieces until a restart
  bool busy_ = false;      // the thread is inside a read of the inner source
  bool quit_ = false;
  bool workerWaiting_ = false;
  bool readerWaiting_ = false;
  bool noThread_ = false;
  std::thread thread_;
};

}  // namespace common

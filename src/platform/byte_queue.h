// Bytes received and not yet taken, in a ring of fixed size allocated once:
// however fast they arrive, it never holds more than its capacity, and
// what it holds comes out in the order it came in.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace platform {

class ByteQueue {
 public:
  explicit ByteQueue(std::size_t capacity) : ring_(capacity) {}

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return ring_.size(); }
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == ring_.size(); }

  // The free room that follows the last byte in one piece (empty when
  // full), for a read() straight into the ring; commit() what was put there.
  std::span<char> freeRoom();
  void commit(std::size_t n);
  // Appends what fits of `bytes`; the number taken.
  std::size_t push(std::span<const char> bytes);

  // The next byte 0..255, or -1 when empty.
  int pop();
  void clear() { head_ = size_ = 0; }

 private:
  std::vector<char> ring_;
  std::size_t head_ = 0;  // the oldest byte
  std::size_t size_ = 0;
};

}  // namespace platform

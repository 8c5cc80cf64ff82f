#include "platform/byte_queue.h"

#include <algorithm>

namespace platform {

std::span<char> ByteQueue::freeRoom() {
  const std::size_t cap = ring_.size();
  if (size_ == cap) return {};
  const std::size_t tail = (head_ + size_) % cap;
  const std::size_t end = tail >= head_ ? cap : head_;
  return {ring_.data() + tail, end - tail};
}

void ByteQueue::commit(std::size_t n) { size_ += std::min(n, ring_.size() - size_); }

std::size_t ByteQueue::push(std::span<const char> bytes) {
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const std::span<char> room = freeRoom();
    if (room.empty()) break;
    const std::size_t n = std::min(room.size(), bytes.size() - taken);
    std::copy_n(bytes.data() + taken, n, room.data());
    commit(n);
    taken += n;
  }
  return taken;
}

int ByteQueue::pop() {
  if (size_ == 0) return -1;
  const auto b = static_cast<unsigned char>(ring_[head_]);
  head_ = (head_ + 1) % ring_.size();
  --size_;
  if (size_ == 0) head_ = 0;  // the next read gets the whole ring in one piece
  return b;
}

}  // namespace platform

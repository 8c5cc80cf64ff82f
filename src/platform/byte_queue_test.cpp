#include "platform/byte_queue.h"

#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string drain(ByteQueue& q) {
  std::string out;
  for (int b; (b = q.pop()) >= 0;) out.push_back(static_cast<char>(b));
  return out;
}

TEST(ByteQueue, KeepsOrderAcrossTheRingsEndAndRefusesWhatDoesNotFit) {
  ByteQueue q(8);
  EXPECT_EQ(q.push(std::string_view("abcdef")), 6u);
  EXPECT_EQ(q.pop(), 'a');
  EXPECT_EQ(q.pop(), 'b');
  // Four bytes fit, two of them after the ring's end; the rest is refused.
  EXPECT_EQ(q.push(std::string_view("ghijkl")), 4u);
  EXPECT_TRUE(q.full());
  EXPECT_TRUE(q.freeRoom().empty());
  EXPECT_EQ(drain(q), "cdefghij");
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.pop(), -1);
  // Emptied, the whole ring is free in one piece again.
  EXPECT_EQ(q.freeRoom().size(), 8u);
}

TEST(ByteQueue, ReadsGoStraightIntoTheFreeRoom) {
  ByteQueue q(6);
  q.push(std::string_view("abcd"));
  q.pop();
  q.pop();
  // Room after "cd" up to the ring's end first, then before it.
  std::span<char> room = q.freeRoom();
  ASSERT_EQ(room.size(), 2u);
  room[0] = 'e';
  room[1] = 'f';
  q.commit(2);
  room = q.freeRoom();
  ASSERT_EQ(room.size(), 2u);
  room[0] = 'g';
  q.commit(1);
  EXPECT_EQ(q.size(), 5u);
  EXPECT_EQ(drain(q), "cdefg");
  // A commit past the room is held to the capacity.
  q.commit(100);
  EXPECT_EQ(q.size(), q.capacity());
  q.clear();
  EXPECT_TRUE(q.empty());
  q.push(std::string_view("\xff\x00", 2));
  EXPECT_EQ(q.pop(), 255);  // bytes come out as 0..255
  EXPECT_EQ(q.pop(), 0);
}

}  // namespace
}  // namespace platform

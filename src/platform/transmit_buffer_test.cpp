#include "platform/transmit_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// Keeps each write whole and can be told a key is waiting.
class WriteLog final : public CallerLine {
 public:
  explicit WriteLog(std::vector<std::string>& writes) : writes_(writes) {}
  bool carrierLost() override { return false; }
  bool bytesWaiting() override { return keyWaiting; }
  int readByte() override { return keyWaiting ? 'x' : -1; }
  void write(std::string_view bytes) override { writes_.emplace_back(bytes); }
  void flushInput() override {}
  void close() override { closed = true; }
  bool keyWaiting = false;
  bool closed = false;

 private:
  std::vector<std::string>& writes_;
};

struct Rig {
  std::vector<std::string> writes;
  WriteLog* inner = nullptr;
  std::unique_ptr<TransmitBuffer> line;
  explicit Rig(std::size_t capacity) {
    auto l = std::make_unique<WriteLog>(writes);
    inner = l.get();
    line = std::make_unique<TransmitBuffer>(std::move(l), capacity);
  }
};

TEST(TransmitBuffer, WritesOnlyWhenFullOrAskedAndKeepsTheOrder) {
  Rig r(8);
  r.line->write("abc");
  r.line->write("def");
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.line->heldOutput(), 6u);
  r.line->write("gh");  // exactly full
  EXPECT_TRUE(r.writes.empty());
  r.line->write("i");  // would overflow: the full buffer goes first
  EXPECT_EQ(r.writes, (std::vector<std::string>{"abcdefgh"}));
  r.line->write("0123456789");  // larger than the buffer: after what is held, as it is
  EXPECT_EQ(r.writes, (std::vector<std::string>{"abcdefgh", "i", "0123456789"}));
  EXPECT_EQ(r.line->heldOutput(), 0u);
  r.line->write("end");
  r.line->flushOutput();
  r.line->flushOutput();  // nothing held: no empty write
  EXPECT_EQ(r.writes.back(), "end");
  EXPECT_EQ(r.writes.size(), 4u);
}

TEST(TransmitBuffer, AWaitingKeyAReadAndCloseSendWhatIsHeld) {
  struct Case {
    const char* name;
    void (*act)(CallerLine&);
    bool keyWaiting;
    bool sent;
  } cases[] = {
      {"look, nothing waiting", [](CallerLine& l) { (void)l.look(); }, false, false},
      {"look, a key waiting", [](CallerLine& l) { (void)l.look(); }, true, true},
      {"bytesWaiting, nothing", [](CallerLine& l) { (void)l.bytesWaiting(); }, false, false},
      {"bytesWaiting, a key", [](CallerLine& l) { (void)l.bytesWaiting(); }, true, true},
      {"carrier check", [](CallerLine& l) { (void)l.carrierLost(); }, true, false},
      {"read", [](CallerLine& l) { (void)l.readByte(); }, false, true},
      {"close", [](CallerLine& l) { l.close(); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r(64);
    r.inner->keyWaiting = c.keyWaiting;
    r.line->write("line\r\n");
    c.act(*r.line);
    EXPECT_EQ(r.writes.size(), c.sent ? 1u : 0u);
  }
}

TEST(TransmitBuffer, WhatIsHeldGoesOutWhenTheLineIsDropped) {
  std::vector<std::string> writes;
  {
    TransmitBuffer line(std::make_unique<WriteLog>(writes));
    line.write("bye\r\n");
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"bye\r\n"}));
}

}  // namespace
}  // namespace platform

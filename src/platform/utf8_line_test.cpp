#include "platform/utf8_line.h"

#include <gtest/gtest.h>

#include "platform/scripted_caller.h"

namespace platform {
namespace {

TEST(Utf8OutputLine, ConvertsTheUpperHalfAndLeavesTheRest) {
  struct Case {
    std::string door;
    std::string caller;
  } cases[] = {
      {"plain\r\n", "plain\r\n"},
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},         // box corners and line
      {"caf\x82 \x1b[1m", "caf\u00e9 \x1b[1m"},        // the escape sequence passes as it is
      {std::string("\x07\x00\x7f\xff", 4), std::string("\x07\x00\x7f\u00a0", 5)},
  };
  for (const auto& c : cases) {
    auto inner = std::make_unique<ScriptedCaller>();
    ScriptedCaller* caller = inner.get();
    Utf8OutputLine line(std::move(inner));
    line.write(c.door);
    EXPECT_EQ(caller->sent(), c.caller);
  }
}

TEST(Utf8OutputLine, InputIsUntouched) {
  auto inner = std::make_unique<ScriptedCaller>();
  inner->typeAhead("\x82y");
  Utf8OutputLine line(std::move(inner));
  EXPECT_EQ(line.readByte(), 0x82);
  EXPECT_EQ(line.readByte(), 'y');
}

}  // namespace
}  // namespace platform

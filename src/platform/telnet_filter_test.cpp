#include "platform/telnet_filter.h"

#include <gtest/gtest.h>

#include "platform/line_test_support.h"
#include "platform/scripted_caller.h"

namespace platform {
namespace {

using testing::bytesOf;

struct DecodeCase {
  const char* name;
  std::string in;
  std::string out;
};

const DecodeCase kDecodeCases[] = {
    {"plain", "abc\r\n", "abc\r\n"},
    {"doubled 255", "a" + bytesOf({255, 255}) + "b", "a" + bytesOf({255}) + "b"},
    {"WILL ECHO", bytesOf({255, 251, 1}) + "x", "x"},
    {"DO, DONT, WONT", bytesOf({255, 253, 3, 255, 254, 34, 255, 252, 31}) + "y", "y"},
    {"option byte 255 is not data", bytesOf({255, 251, 255}) + "z", "z"},
    {"NOP and GA", bytesOf({255, 241, 255, 249}) + "q", "q"},
    {"terminal type subnegotiation", bytesOf({255, 250, 24, 0}) + "ANSI" + bytesOf({255, 240}) + "ok", "ok"},
    {"escaped 255 inside SB", bytesOf({255, 250, 31, 255, 255, 0, 80, 255, 240}) + "w", "w"},
    {"SB cut short by another command", bytesOf({255, 250, 24, 1, 255, 251, 3}) + "v", "v"},
    {"CR NUL and controls pass", bytesOf({13, 0, 27, 8}), bytesOf({13, 0, 27, 8})},
};

TEST(TelnetDecoder, DropsCommandsAndKeepsData) {
  for (const auto& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    TelnetDecoder whole;
    std::string out;
    whole.feed(c.in, out);
    EXPECT_EQ(out, c.out);
    // The same stream split at every point gives the same data.
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
      TelnetDecoder split;
      std::string parts;
      split.feed(std::string_view(c.in).substr(0, cut), parts);
      split.feed(std::string_view(c.in).substr(cut), parts);
      EXPECT_EQ(parts, c.out) << "cut at " << cut;
    }
  }
}

TEST(TelnetDecoder, AnEndlessSubnegotiationDoesNotSilenceTheLine) {
  TelnetDecoder d;
  std::string out;
  d.feed(bytesOf({255, 250, 24}) + std::string(5000, 'x') + "hello", out);
  EXPECT_TRUE(out.ends_with("hello"));
}

TEST(TelnetEscape, Doubles255Only) {
  EXPECT_EQ(telnetEscape(bytesOf({1, 255, 254, 255, 255})), bytesOf({1, 255, 255, 254, 255, 255, 255, 255}));
  EXPECT_EQ(telnetEscape("plain"), "plain");
}

TEST(TelnetLine, FiltersInputAndEscapesOutput) {
  auto inner = std::make_unique<ScriptedCaller>();
  ScriptedCaller* caller = inner.get();
  caller->typeAhead(bytesOf({255, 253, 1, 255}));  // DO ECHO, then the start of IAC IAC
  TelnetLine line(std::move(inner));
  EXPECT_FALSE(line.bytesWaiting());  // only commands so far
  caller->typeAhead(bytesOf({255}) + "A");
  ASSERT_TRUE(line.bytesWaiting());
  EXPECT_EQ(line.readByte(), 255);
  EXPECT_EQ(line.readByte(), 'A');
  EXPECT_EQ(line.readByte(), -1);
  // The offers went first; DO ECHO acknowledged one of them, so no answer.
  const std::string offers = TelnetOptions().offers();
  EXPECT_EQ(caller->sent(), offers);
  line.write(bytesOf({'x', 255, 'y'}));
  EXPECT_EQ(caller->sent(), offers + bytesOf({'x', 255, 255, 'y'}));
  line.close();
  EXPECT_EQ(caller->closeCount(), 1);
}

struct WindowCase {
  const char* name;
  std::string in;
  int rows, cols;  // what the decoder keeps; 0 0: nothing
};

// IAC SB NAWS width height IAC SE, each a 16-bit number, high byte first,
// 255 doubled inside; only a whole report of exactly four bytes counts.
const WindowCase kWindowCases[] = {
    {"EightyByFifty", bytesOf({255, 250, 31, 0, 80, 0, 50, 255, 240}), 50, 80},
    {"TheLastReportWins", bytesOf({255, 250, 31, 0, 80, 0, 50, 255, 240, 255, 250, 31, 0, 80, 0, 20, 255, 240}), 20, 80},
    {"AnEscaped255", bytesOf({255, 250, 31, 1, 0, 0, 255, 255, 255, 240}), 255, 256},
    {"LargeNumbers", bytesOf({255, 250, 31, 255, 255, 255, 255, 255, 255, 255, 255, 255, 240}), 65535, 65535},
    {"UnknownIsZero", bytesOf({255, 250, 31, 0, 0, 0, 0, 255, 240}), 0, 0},
    {"TooShort", bytesOf({255, 250, 31, 0, 80, 0, 255, 240}), 0, 0},
    {"TooLong", bytesOf({255, 250, 31, 0, 80, 0, 50, 7, 255, 240}), 0, 0},
    {"CutOffByACommand", bytesOf({255, 250, 31, 0, 80, 0, 50, 255, 251, 1}), 0, 0},
    {"AnotherOption", bytesOf({255, 250, 24, 0, 80, 0, 50, 255, 240}), 0, 0},
};

class TelnetWindowSize : public ::testing::TestWithParam<WindowCase> {};

TEST_P(TelnetWindowSize, KeepsTheClientsLastWholeReport) {
  const WindowCase& c = GetParam();
  for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
    TelnetDecoder d;
    std::string out;
    d.feed(c.in.substr(0, cut), out);
    d.feed(c.in.substr(cut), out);
    d.feed("x", out);
    EXPECT_EQ(d.windowRows(), c.rows) << "cut at " << cut;
    EXPECT_EQ(d.windowCols(), c.cols) << "cut at " << cut;
    EXPECT_EQ(out, "x");
  }
}

INSTANTIATE_TEST_SUITE_P(Reports, TelnetWindowSize, ::testing::ValuesIn(kWindowCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The size reaches the door through the line, also from a report that
// arrives while the door only empties its input.
TEST(TelnetLine, TellsTheRowsTheClientReported) {
  auto inner = std::make_unique<ScriptedCaller>();
  ScriptedCaller* caller = inner.get();
  TelnetLine line(std::move(inner));
  EXPECT_EQ(line.terminalRows(), 0);
  caller->typeAhead(bytesOf({255, 251, 31, 255, 250, 31, 0, 80, 0, 50, 255, 240}) + "a");
  EXPECT_EQ(line.readByte(), 'a');
  EXPECT_EQ(line.terminalRows(), 50);
  caller->typeAhead("typed" + bytesOf({255, 250, 31, 0, 80, 0, 20, 255, 240}));
  line.flushInput();
  EXPECT_EQ(line.terminalRows(), 20);
}

// Requests are answered on the line below, unescaped, as soon as they are
// decoded: on a look for data and on a flush, which drops only the data.
TEST(TelnetLine, AnswersRequestsOnReadAndOnFlush) {
  auto inner = std::make_unique<ScriptedCaller>();
  ScriptedCaller* caller = inner.get();
  TelnetLine line(std::move(inner));
  caller->clearSent();
  caller->typeAhead(bytesOf({255, 251, 24}) + "a");  // WILL TERMINAL-TYPE
  EXPECT_EQ(line.readByte(), 'a');
  EXPECT_EQ(caller->sent(), bytesOf({255, 254, 24}));
  caller->clearSent();
  caller->typeAhead("zz" + bytesOf({255, 253, 99}) + "zz");  // DO an unknown option
  line.flushInput();
  EXPECT_EQ(caller->sent(), bytesOf({255, 252, 99}));
  EXPECT_FALSE(line.bytesWaiting());
}

}  // namespace
}  // namespace platform

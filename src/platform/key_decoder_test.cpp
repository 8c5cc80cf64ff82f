#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"

namespace {

using platform::KeyDecoder;
namespace key = platform::key;

// Everything the decoder gives for the bytes, fed whole or one byte at a
// time, and once the Esc time-out has passed.
std::vector<int> decode(std::string_view bytes, bool byteByByte = false) {
  KeyDecoder d;
  std::vector<int> keys;
  std::int64_t now = 1000;
  auto drain = [&] {
    for (int k; (k = d.next(now)) != 0;) keys.push_back(k);
  };
  if (byteByByte) {
    for (char c : bytes) {
      d.feed(std::string_view(&c, 1), now);
      drain();
      now += 1;
    }
  } else {
    d.feed(bytes, now);
    drain();
  }
  now += KeyDecoder::kEscTimeoutMs;
  drain();
  return keys;
}

struct Case {
  std::string bytes;
  std::vector<int> keys;
};

const Case kCases[] = {
    {"\x1bOP", {key::F1}},     {"\x1b[11~", {key::F1}},   {"\x1b[[A", {key::F1}},
    {"\x1bOR", {key::F3}},     {"\x1b[13~", {key::F3}},   {"\x1b[[C", {key::F3}},
    {"\x1b[[E", {key::F5}},    {"\x1b[15~", {key::F5}},   {"\x1b[17~", {key::F6}},
    {"\x1b[18~", {key::F7}},   {"\x1b[20~", {key::F9}},   {"\x1b[21~", {key::F10}},
    {"\x1b[A", {key::Up}},     {"\x1bOB", {key::Down}},   {"\x1b[D", {key::Left}},
    {"\x1bOC", {key::Right}},  {"\x1b[H", {key::Home}},   {"\x1b[1~", {key::Home}},
    {"\x1bOH", {key::Home}},   {"\x1b[7~", {key::Home}},  {"\x1b[F", {key::End}},
    {"\x1b[4~", {key::End}},   {"\x1bOF", {key::End}},    {"\x1b[8~", {key::End}},
    {"\x1b[5~", {key::PgUp}},  {"\x1b[6~", {key::PgDn}},  {"\x1b[2~", {key::Ins}},
    {"\x1b[3~", {key::Del}},   {"\x1bh", {key::AltH}},    {"\x1bH", {key::AltH}},
    {"\r", {key::Enter}},      {"\n", {key::Enter}},      {"\r\n", {key::Enter}},
    {"\r\r", {key::Enter, key::Enter}},
    {"\x7f", {key::Backspace}}, {"\b", {key::Backspace}}, {"\t", {key::Tab}},
    {"aZ9 ~", {'a', 'Z', '9', ' ', '~'}},
    {"\x01\x1a", {1, 26}},
    {"\x1b", {key::Esc}},
    {"\x1b\x1b[A", {key::Esc, key::Up}},
    // UTF-8 characters with a CP437 glyph give its byte; the rest vanish.
    {"\xc3\xbc", {0x81}},            // u umlaut
    {"\xe2\x95\x94", {0xC9}},        // box corner
    {"\xce\xb2", {0xE1}},            // beta for sharp s
    {"\xe2\x82\xac" "x", {'x'}},     // euro sign: no PC glyph
    {"\xe2\x98\xba", {}},            // the picture of byte 1 is no Ctrl-A
    // Broken and unknown input is dropped whole, keys around it survive.
    {"a\x1b[1;5Ab", {'a', 'b'}},     // Ctrl-Up: unknown
    {"\x1b[99~q", {'q'}},
    {"\x1bx", {key::Esc, 'x'}},     // Esc just before x, or Alt-X, which has no use
    {"\x1b[12\x01", {1}},            // control byte inside a sequence
    {"\x80\xbf\xff" "a", {'a'}},     // stray continuation and invalid bytes
    {"\xc3" "a", {'a'}},             // lead byte cut short
    {"\xe0\x80\x80", {}},            // overlong form
    {"\x1b[12", {}},                 // never finished
    {"\xe2\x95", {}},
    {std::string("\0", 1), {}},  // Ctrl-@: 0 would read as "no key"
};

TEST(KeyDecoder, SequencesGiveTheirKeysWholeOrSplit) {
  for (const auto& c : kCases) {
    const std::string& bytes = c.bytes;
    EXPECT_EQ(decode(bytes), c.keys) << "bytes: " << ::testing::PrintToString(bytes);
    EXPECT_EQ(decode(bytes, true), c.keys) << "split: " << ::testing::PrintToString(bytes);
  }
}

// In a chat, where Esc ends the chat and every letter is typed: Esc and h
// together are the two keys, and Alt keys come back afterwards.
TEST(KeyDecoder, WithoutAltKeysEscAndHAreTwoKeys) {
  KeyDecoder d;
  d.setAltKeys(false);
  d.feed("\x1bh\x1bH", 0);
  std::vector<int> keys;
  for (int k; (k = d.next(0)) != 0;) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<int>{key::Esc, 'h', key::Esc, 'H'}));
  d.setAltKeys(true);
  d.feed("\x1bh", 1);
  EXPECT_EQ(d.next(1), key::AltH);
}

TEST(KeyDecoder, EscWaitsForTheTimeOutBeforeItIsAKey) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  EXPECT_EQ(d.next(0), 0);
  EXPECT_EQ(d.next(KeyDecoder::kEscTimeoutMs - 1), 0);
  EXPECT_TRUE(d.holding());
  d.feed("[", 30);  // the rest of a sequence arrives in time
  EXPECT_EQ(d.next(60), 0);
  d.feed("B", 70);
  EXPECT_EQ(d.next(70), key::Down);
  d.feed("\x1b", 100);
  EXPECT_EQ(d.next(100 + KeyDecoder::kEscTimeoutMs), key::Esc);
  EXPECT_FALSE(d.holding());
}

TEST(KeyDecoder, LfAfterCrInALaterReadIsStillItsTail) {
  KeyDecoder d;
  d.feed("\r", 0);
  d.feed("\n", 1);
  EXPECT_EQ(d.next(1), key::Enter);
  EXPECT_EQ(d.next(100), 0);
}

TEST(KeyDecoder, AnyBytesAreSurvived) {
  KeyDecoder d;
  std::uint32_t seed = 12345;
  std::int64_t now = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string chunk;
    for (int i = 0; i < 7; ++i) {
      seed = seed * 1103515245u + 12345u;
      chunk.push_back(static_cast<char>(seed >> 16));
    }
    d.feed(chunk, now);
    for (int k; (k = d.next(now)) != 0;) EXPECT_TRUE((k >= 1 && k <= 255) || (k <= -35 && k >= -83)) << k;
    now += round % 3 == 0 ? 100 : 1;
  }
  for (int k; (k = d.next(now + 1000)) != 0;) {
  }
  EXPECT_FALSE(d.holding());
}

}  // namespace

#include "door/io/outside_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "door/io/io_test_rig.h"
#include "door/io/output_channel.h"
#include "platform/utf8_line.h"

namespace door {
namespace {

using testing::IoRig;
using namespace std::string_literals;

// What a caller on each kind of line gets for a listing holding hostile
// bytes, printed as outside text in plain mode; the sysop's screen draws
// each control byte as its glyph.
struct HostileCase {
  const char* name;
  std::string text;
  std::string cp437;  // the bytes on a CP437 line
  std::string utf8;   // the bytes on a UTF-8 line
};

const HostileCase kHostile[] = {
    {"ClipboardWrite", "a\x1b]52;c;SGVsbG8=\x07z", "a.]52;c;SGVsbG8=.z", "a.]52;c;SGVsbG8=.z"},
    {"ClearScreen", "\x1b[2J\x1b[H", ".[2J.[H", ".[2J.[H"},
    {"TitleChange", "\x1b]0;owned\x1b\\", ".]0;owned.\\", ".]0;owned.\\"},
    {"EveryOtherC0", "\x00\x01\x08\x09\x0a\x0b\x0c\x0d\x0e\x18\x1a\x1f"s, "............", "............"},
    {"Delete", "x\x7fy", "x.y", "x.y"},
    // CP437 letters where other sets have C1 controls: the UTF-8 line sends
    // them as letters (CSI 0x9B is the cent sign), never as a raw C1 byte.
    {"C1Range", "\x9b" "2J\x90\x9d\x85", "\x9b" "2J\x90\x9d\x85", "\u00a2" "2J\u00c9\u00a5\u00e0"},
    {"LineDrawingStays", "\xc4\xcd\xb3", "\xc4\xcd\xb3", "\u2500\u2550\u2502"},
};

class HostileListing : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileListing, ReachesTheCallerAsStandInsAndTheSysopAsGlyphs) {
  const HostileCase& c = GetParam();
  for (const bool utf8 : {false, true}) {
    IoRig rig;
    if (utf8) rig.door.line = std::make_unique<platform::Utf8OutputLine>(std::move(rig.door.line));
    rig.s.lineText = c.text;
    rig.s.outsideText = true;
    printLine(rig.door);
    EXPECT_EQ(rig.caller.sent(), (utf8 ? c.utf8 : c.cp437) + "\r\n") << (utf8 ? "UTF-8" : "CP437");
    EXPECT_EQ(rig.screen.cell(1, 2).ch, static_cast<std::uint8_t>(c.text[1]));
  }
  EXPECT_EQ(outsideText(c.text), c.cp437);
}

INSTANTIATE_TEST_SUITE_P(Bytes, HostileListing, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& i) { return std::string(i.param.name); });

TEST(OutsideText, HoldsForOneLineOnlyAndKeepsTheDoorsOwnSequences) {
  IoRig rig;
  rig.s.graphics = true;
  rig.s.colourReset = "\x1b[0m";
  // A listing's coloured pieces: our colour sequences, its text shown.
  rig.s.outsideText = true;
  beginPieces(rig.door);
  addPiece(rig.door, "212\x1b[2J", 3, true);
  addPiece(rig.door, "NY\a", 6, true);
  endPieces(rig.door);
  EXPECT_FALSE(rig.s.outsideText);
  // The door's own next line keeps its bytes.
  rig.s.lineText = "own\a";
  printLine(rig.door);
  EXPECT_EQ(rig.caller.sent(),
            "\x1b[1;36;40m212.[2J\x1b[1;33;40mNY.\x1b[0;37;40m\r\n"
            "\x1b[0;37;40mown\a\r\n");
}

// Every byte value at every place of lines longer than the sixteen and
// the eight bytes looked at together (19: one sixteen and a tail; 43: two
// sixteens, an eight and a tail): only C0 and DEL become stand-ins,
// wherever they sit.
TEST(OutsideText, EveryByteAtEveryPlaceOfALongLine) {
  for (const std::size_t length : {19u, 43u}) {
    for (int value = 0; value < 256; ++value) {
      const char c = static_cast<char>(value);
      const bool control = value < 32 || value == 127;
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'A');
        text[at] = c;
        std::string expected = text;
        if (control) expected[at] = kControlStandIn;
        ASSERT_EQ(outsideText(text), expected) << "byte " << value << " at " << at << " of " << length;
      }
    }
  }
}

}  // namespace
}  // namespace door

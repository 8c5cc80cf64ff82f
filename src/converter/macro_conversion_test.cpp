/*
 * Feeds fixed strings to the rewrites and compares the output byte for byte. One table sends each
 * line through all three conversions, and a second sends whole files through convertScreen under a
 * screen name, which matters for the ANSI start. Separate tests cover the line splitter and a text
 * of over 70000 bytes.
 */
#include "converter/macro_conversion.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace converter {
namespace {

const std::string E = "\x1b";

// Test names from the case descriptions.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& i) const {
    // GoogleTest takes only letters, digits and underscores here, so "bare @X at the end" becomes
    // bare__X_at_the_end. Names must be unique within a suite: descriptions that differ only in
    // punctuation would clash.
    std::string n = i.param.what;
    // isalnum is undefined for negative values, hence the cast.
    for (char& ch : n)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
  }
};

struct LineCase {
  const char* what;
  std::string in;
  std::string wildcat, plain, ansi;
};

class LineConversion : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineConversion, AllThreeKinds) {
  const LineCase& c = GetParam();
  EXPECT_EQ(toWildcat(c.in), c.wildcat);
  EXPECT_EQ(toPlain(c.in), c.plain);
  EXPECT_EQ(toAnsi(c.in), c.ansi);
}

// The last rows show how far each rewrite moves on. For "@X@X1E" toPlain drops four characters,
// "@X@X", and leaves "1E"; toWildcat shifts the same four into "@@X@" and goes on behind them;
// toAnsi does not know the code "@X", tries again one character later and finds "@X1E".
INSTANTIATE_TEST_SUITE_P(
    Codes, LineConversion,
    ::testing::Values(
        LineCase{"no codes", "Just text", "Just text", "Just text", "Just text"},
        LineCase{"two 1E side by side", "@X1E@X1EA", "@1E@@1E@A", "A", E + "[33;44m" + E + "[33;44mA"},
        LineCase{"code outside the six", "x@X0Cy", "x@0C@y", "xy", "x@X0Cy"},
        LineCase{"the six codes", "@X1Ea@X1Fb@X9Ec@X0Ed@X70e@X7Ff",
                 "@1E@a@1F@b@9E@c@0E@d@70@e@7F@f", "abcdef",
                 E + "[33;44ma" + E + "[37;44mb" + E + "[33;44mc" + E + "[40md" + E + "[30;47me" + E +
                     "[37;47mf"},
        LineCase{"known code after unknown", "@X0C@X1F!", "@0C@@1F@!", "!", "@X0C" + E + "[37;44m!"},
        LineCase{"lower case is not a code", "@x1E@X1e", "@x1E@1e@", "@x1E", "@x1E@X1e"},
        LineCase{"code cut short at the end", "ab@X1", "ab@X1", "ab", "ab@X1"},
        LineCase{"bare @X at the end", "ab@X", "ab@X", "ab", "ab@X"},
        LineCase{"removal exposes no new code", "@X@X1E", "@@X@1E", "1E", "@X" + E + "[33;44m"},
        LineCase{"replacement makes no new code", "@X1EX1F", "@1E@X1F", "X1F", E + "[33;44mX1F"},
        LineCase{"a code inside an unknown one", "@X1@X1E", "@1@@X1E", "X1E", "@X1" + E + "[33;44m"}),
    CaseName{});

TEST(SplitCrLines, LfSkippedAndTailDropped) {
  auto lines = splitCrLines("one\r\ntwo\r\n\r\nlast without end");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "one");
  EXPECT_EQ(lines[1], "two");
  // The empty line between two line ends counts as a line.
  EXPECT_EQ(lines[2], "");
}

TEST(SplitCrLines, ByteAfterCrIsSkippedWhateverItIs) {
  // The CR at index 2 makes the next line start at 4, past the X. The last CR, at 6, moves the
  // start to 8, beyond the 7 bytes, and ends the loop.
  auto lines = splitCrLines("ab\rXcd\r");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ab");
  EXPECT_EQ(lines[1], "cd");
  EXPECT_TRUE(splitCrLines("").empty());
  EXPECT_TRUE(splitCrLines("no cr at all").empty());
}

struct ScreenCase {
  const char* what;
  MacroKind kind;
  const char* name;
  std::string in, out;
};

class ScreenConversion : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenConversion, WholeFile) {
  const ScreenCase& c = GetParam();
  EXPECT_EQ(convertScreen(c.in, c.kind, c.name), c.out);
}

// Built from E during start-up, in order of definition, so E has to stay above it.
const std::string kStart = E + "[40m" + E + "[2J" + E + "[H" + E + "[0;1;33;40m";
const std::string kHelloStart = E + "[0;1;33;40m";

// The ANSI start takes five characters off whatever they are: "12345a" leaves "a", and "abc"
// leaves nothing behind the start sequence. It is added with the first line, so a text without a
// CR gives no output at all, not even the sequence.
INSTANTIATE_TEST_SUITE_P(
    Files, ScreenConversion,
    ::testing::Values(
        ScreenCase{"wildcat keeps lines", MacroKind::Wildcat, "MENU", "@X1Fa\r\n@X0Cb\r\n", "@1F@a\r\n@0C@b\r\n"},
        ScreenCase{"last line without CR LF is lost", MacroKind::Plain, "MENU", "@X1Fa\r\nb", "a\r\n"},
        ScreenCase{"CR at the very end", MacroKind::Wildcat, "MENU", "a\r", "a\r\n"},
        ScreenCase{"ansi menu replaces leading code", MacroKind::Ansi, "MENU", "@CLS@@X1FMenu\r\n@X1Ex\r\n",
                   kStart + E + "[37;44mMenu\r\n" + E + "[33;44mx\r\n"},
        ScreenCase{"ansi hello gets a prefix", MacroKind::Ansi, "HELLO", "@X1FHi\r\nthere\r\n",
                   kHelloStart + E + "[37;44mHi\r\nthere\r\n"},
        ScreenCase{"ansi area3 gets a prefix", MacroKind::Ansi, "AREA3", "abcdefg\r\n", kHelloStart + "abcdefg\r\n"},
        ScreenCase{"ansi first line shorter than five", MacroKind::Ansi, "HELP", "abc\r\nnext\r\n",
                   kStart + "\r\nnext\r\n"},
        ScreenCase{"ansi first line of exactly five", MacroKind::Ansi, "BRAND", "@CLS@\r\n", kStart + "\r\n"},
        ScreenCase{"only the first line starts", MacroKind::Ansi, "STATE", "12345a\r\n12345b\r\n",
                   kStart + "a\r\n12345b\r\n"},
        ScreenCase{"no lines at all", MacroKind::Ansi, "MENU", "text without an end", ""}),
    CaseName{});

TEST(ScreenConversion, LargerThan32KConvertedWhole) {
  std::string in, wildcat, plain;
  // The expected texts grow line by line with the input, and a different last line shows that the
  // end was not cut off.
  while (in.size() <= 70000) {
    in += "@X1FLine of a long screen @X0E with codes\r\n";
    wildcat += "@1F@Line of a long screen @0E@ with codes\r\n";
    plain += "Line of a long screen  with codes\r\n";
  }
  in += "@X7Fthe end\r\n";
  wildcat += "@7F@the end\r\n";
  plain += "the end\r\n";
  EXPECT_EQ(convertScreen(in, MacroKind::Wildcat, "HELP"), wildcat);
  EXPECT_EQ(convertScreen(in, MacroKind::Plain, "HELP"), plain);
  std::string ansi = convertScreen(in, MacroKind::Ansi, "HELP");
  // 17 bytes: ESC, the 7 of "[37;47m", the 7 of "the end", CR and LF.
  EXPECT_EQ(ansi.substr(ansi.size() - 17), E + "[37;47mthe end\r\n");
}

}  // namespace
}  // namespace converter

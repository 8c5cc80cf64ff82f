/*
 * Exercises the display of ANSI screen files from both ends: the bytes the caller is sent and the
 * cells left on the sysop's local screen. All tests but the ansiBytesToUtf8() table go through
 * showAnsi(), which puts a file into a TextRig, runs showAnsiFile() on it and returns what was
 * sent. The two ends are checked separately because they differ: the caller receives the file's
 * colour and cursor sequences, while the local screen must hold only their drawn result. That
 * table feeds the byte filter directly, without a door or a screen.
 */
#include "door/io/ansi_file.h"

#include <gtest/gtest.h>

#include <random>

#include "door/io/ansi_file_render.h"
#include "door/io/text_file_test_rig.h"
#include "testing/vt_screen.h"

namespace door {
namespace {

using testing::TextRig;

const std::string kEsc = "\x1b";

std::string showAnsi(TextRig& r, const std::string& name, const std::string& bytes) {
  r.file(name, bytes);
  r.s().textPath = name;
  // showAnsiFile() leaves this flag false, so it has to be set before each run.
  r.s().ansiFile = true;
  EXPECT_EQ(r.run([&] { showAnsiFile(r.d()); }), -1);
  return r.sent();
}

// Whether a sequence reached the local screen as text.
bool screenHasSequences(const platform::TextScreen& screen) {
  for (int row = 1; row <= 23; ++row)
    if (screen.rowText(row).find("\x1b[") != std::string::npos) return true;
  return false;
}

// A line's clears are performed before its text: the second "[2J" stands after "Red", yet both
// clears are sent first and "Red!" stays whole. "before" in row 3 has to vanish, which shows that
// the local screen is cleared too.
TEST(ShowAnsiFile, ClearIsPerformedAndTheRestPassesThrough) {
  TextRig r(true);
  r.screen.write(3, 1, "before", 7);
  const std::string sent = showAnsi(r, "MENUG", kEsc + "[2J" + kEsc + "[1;31mRed" + kEsc + "[2J!\r\nnext\r\n");
  const std::string clear = kEsc + "[0m" + kEsc + "[2J" + kEsc + "[H";
  EXPECT_EQ(sent, clear + clear + kEsc + "[1;31mRed!\r\nnext\r\n");
  EXPECT_EQ(r.screen.rowTrimmed(1), "Red!");
  // SGR 31 is palette index 4 or 1 depending on the numbering: ANSI red 1 becomes PC colour 4, and
  // bold adds 8, giving 0x0C.
  EXPECT_EQ(r.screen.cell(1, 1).attr, 0x0C);   // bright red
  EXPECT_EQ(r.screen.rowTrimmed(2), "next");
  EXPECT_EQ(r.screen.cell(2, 1).attr, 0x0C);   // the colour stays in force
  EXPECT_EQ(r.screen.rowTrimmed(3), "");
  EXPECT_FALSE(r.s().ansiFile);
  EXPECT_EQ(r.s().localRow, 3);
}

TEST(ShowAnsiFile, LocalScreenShowsTheArtAsTheCallerSeesIt) {
  TextRig r(true);
  std::string art = kEsc + "[0;1;33;44m\xC9\xCD\xBB" + kEsc + "[0m\r\n";
  art += kEsc + "[5;10H" + kEsc + "[32mX" + kEsc + "[K\r\n";
  art += "\x0E\x01\x07" + std::string("tail") + kEsc + "[6n\r\n";
  const std::string sent = showAnsi(r, "ARTG", art);

  novra_testing::VtScreen caller(24, 80);
  caller.feedCp437(sent);
  EXPECT_EQ(r.screen.rowText(1).substr(0, 3), "\xC9\xCD\xBB");
  // ANSI yellow 3 is PC 6, plus 8 for bold makes 14; ANSI blue 4 is PC 1 in the background, so 1 *
  // 16 + 14 = 0x1E.
  EXPECT_EQ(r.screen.cell(1, 1).attr, 0x1E);
  EXPECT_EQ(caller.pcAttr(1, 1), 0x1E);
  EXPECT_EQ(r.screen.cell(5, 10).ch, 'X');
  EXPECT_EQ(r.screen.cell(5, 10).attr, 0x02);
  EXPECT_EQ(caller.rowTrimmed(5), "         X");
  // Control bytes other than the sequences show as their glyphs; the bell
  // is not drawn.
  EXPECT_EQ(r.screen.rowText(3).substr(0, 6), "\x0E\x01tail");
  EXPECT_FALSE(screenHasSequences(r.screen));
}

TEST(ShowAnsiFile, ScrollsTheWindowAndRedrawsTheStatusLine) {
  TextRig r(true);
  std::string bytes;
  for (int i = 1; i <= 30; ++i) bytes += kEsc + "[36mline " + std::to_string(i) + "\r\n";
  r.caller.when("More?", "NS\r");
  showAnsi(r, "LONGG", bytes);
  EXPECT_EQ(r.screen.rowTrimmed(22), "line 30");
  EXPECT_EQ(r.screen.rowTrimmed(21), "line 29");
  EXPECT_EQ(r.screen.cell(22, 1).attr, 0x03);
  EXPECT_FALSE(screenHasSequences(r.screen));
  EXPECT_NE(r.screen.rowTrimmed(25), "");
}

TEST(ShowAnsiFile, LineEndsAndLongLines) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string sent;
  };
  const std::string x512(512, 'x');
  const std::vector<Case> cases = {
      {"last line without CR LF is shown", "one\r\ntwo", "one\r\ntwo\r\n"},
      {"LF-only lines", "a\nb\n", "a\r\nb\r\n"},
      {"a line of 512 is whole", x512 + "\r\nnext\r\n", x512 + "\r\nnext\r\n"},
      {"a longer line is cut and ends the display", x512 + "yz\r\nnext\r\n", x512 + "\r\n"},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextRig r(true);
    EXPECT_EQ(showAnsi(r, "TG", c.bytes), c.sent);
  }
}

TEST(ShowAnsiFile, ChainingAddsG) {
  TextRig r(true);
  r.file("HELP2G", "second\r\n%HELP3G\r\n");
  r.file("HELP3G", "third\r\n");
  // A decoy: it is shown if the "G" is not added to the name after "%".
  r.file("HELP2", "wrong\r\n");
  EXPECT_EQ(showAnsi(r, "HELPG", "first\r\n%help2\r\nnot shown\r\n"), "first\r\nsecond\r\nthird\r\n");
}

TEST(AnsiBytesToUtf8, ControlSequencesKeepAtMostSixteenParameters) {
  auto semis = [](int n) { return std::string(static_cast<std::size_t>(n), ';'); };
  std::string counted = kEsc + "[";
  // Nineteen numbers have 18 separators. The sixteenth separator and everything after it up to the
  // "m" are dropped, digits included, so 17, 18 and 19 must not run into the 16.
  for (int i = 1; i <= 19; ++i) counted += std::to_string(i) + (i < 19 ? ";" : "m");
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"sixteen parameters pass", kEsc + "[" + semis(15) + "m", kEsc + "[" + semis(15) + "m"},
      {"bare separators cut", kEsc + "[" + semis(40) + "mA", kEsc + "[" + semis(15) + "mA"},
      {"numbered parameters cut", counted, kEsc + "[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m"},
      {"sub-parameters count too", kEsc + "[" + std::string(20, ':') + "m", kEsc + "[" + std::string(15, ':') + "m"},
      {"a line end does not end it", kEsc + "[" + semis(10) + "\r\n" + semis(10) + "H",
       kEsc + "[" + semis(10) + "\r\n" + semis(5) + "H"},
      {"a new escape starts afresh", kEsc + "[" + semis(10) + kEsc + "[" + semis(10) + "m",
       kEsc + "[" + semis(10) + kEsc + "[" + semis(10) + "m"},
      {"text after a sequence keeps its separators", kEsc + "[0m" + semis(20), kEsc + "[0m" + semis(20)},
      // Ways the emulator also takes into a sequence.
      {"escape held over a non-ASCII byte", kEsc + "\xeb[2" + semis(20) + "!J",
       kEsc + "\xce\xb4[2" + semis(15) + "!J"},
      {"escape held over a control byte", kEsc + "\x10[" + semis(20) + "m", kEsc + "\xe2\x96\xba[" + semis(15) + "m"},
      {"escape with an intermediate", kEsc + "#[" + semis(21), kEsc + "#[" + semis(15)},
      {"leader bytes", kEsc + "[?" + semis(20) + "h", kEsc + "[?" + semis(15) + "h"},
      // The count is kept from every "[", never elsewhere.
      {"a bracket in text", "[" + semis(20), "[" + semis(15)},
      {"separators in text", std::string(30, ':') + " " + semis(30), std::string(30, ':') + " " + semis(30)},
      {"a letter ends the run", "[1;2x" + semis(20), "[1;2x" + semis(20)},
  };
  for (const Case& c : cases) EXPECT_EQ(ansiBytesToUtf8(c.in), c.out) << c.what;
}

// The sequence has 42 parameters: 31, forty times 1, and a last 1. The cut applies to the local
// emulator's input alone.
TEST(ShowAnsiFile, SequenceWithManyParametersIsShownLocally) {
  TextRig r(true);
  std::string params;
  for (int i = 0; i < 40; ++i) params += "1;";
  const std::string art = kEsc + "[31;" + params + "1mRed\r\n";
  EXPECT_EQ(showAnsi(r, "ARTG", art), art);  // the caller gets the file as it is
  EXPECT_EQ(r.screen.rowTrimmed(1), "Red");
  EXPECT_EQ(r.screen.cell(1, 1).attr, 0x0C);  // the first sixteen parameters: red, bright
}

TEST(ShowAnsiFile, AnyBytesAreSurvived) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(11);
  std::string bytes;
  // Literals such as "\x1b" "c" are split because a hex escape takes in all the hex digits that
  // follow it.
  const std::string pieces[] = {"\x1b[", "\x1b[2J", "\x1b[99;99H", "\x1b[?1049h", "\x1b]0;t\x07", "\r\n",
                                "%", "@CLS@", "\x1b" "c", "\x1b[1;24r", "\x9b" "5A"};
  for (int i = 0; i < 20000; ++i) {
    if (gen() % 3 == 0)
      bytes += pieces[gen() % std::size(pieces)];
    else
      bytes += static_cast<char>(gen() % 256);
  }
  TextRig r(true);
  r.caller.when("More?", "NS\r");
  showAnsi(r, "JUNKG", bytes);
  EXPECT_GE(r.s().localRow, 1);
  EXPECT_LE(r.s().localRow, 23);
}

}  // namespace
}  // namespace door

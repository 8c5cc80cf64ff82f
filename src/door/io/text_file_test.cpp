#include "door/io/text_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

#include "door/io/text_file_screens.h"
#include "door/io/text_file_test_rig.h"

namespace door {
namespace {

using testing::TextRig;

const std::string kEsc = "\x1b";

std::string showFile(TextRig& r, const std::string& name, const std::string& bytes) {
  r.file(name, bytes);
  r.s().textPath = name;
  EXPECT_EQ(r.run([&] { showTextFile(r.d()); }), -1);
  return r.sent();
}

struct FindCase {
  const char* what;
  bool graphics;
  std::vector<std::pair<std::string, std::string>> files;
  const char* expectPath;  // relative to the program directory
  bool found;
  bool ansi;
};

TEST(FindTextFile, LooksForTheGraphicsFormThenTheNameThenHlp) {
  const std::string ansi = "\x1b[2J art";
  const std::vector<FindCase> cases = {
      {"graphics file with ESC", true, {{"MENUG", ansi}, {"MENU", "x"}}, "MENUG", true, true},
      {"graphics file without ESC", true, {{"MENUG", "plain"}}, "MENUG", true, false},
      {"plain mode skips G", false, {{"MENUG", ansi}, {"MENU", "x"}}, "MENU", true, false},
      {"graphics falls back to NAME", true, {{"MENU", "x"}, {"MENU.HLP", "y"}}, "MENU", true, false},
      {"HLP last", true, {{"MENU.HLP", "y"}}, "MENU.HLP", true, false},
      {"lower-case names on disk", true, {{"menug", ansi}}, "MENUG", true, true},
      {"ESC beyond 1024 bytes", true, {{"MENUG", std::string(1024, 'a') + ansi}}, "MENUG", true, false},
      {"missing", true, {}, "MENU", false, false},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.what);
    TextRig r(c.graphics);
    for (const auto& [name, bytes] : c.files) r.file(name, bytes);
    r.s().ansiFile = true;  // left over from an earlier screen
    findTextFile(r.d(), "MENU");
    EXPECT_EQ(r.s().textPath, r.d().programDirectory + c.expectPath);
    EXPECT_EQ(r.s().textFound, c.found);
    EXPECT_EQ(r.s().ansiFile, c.ansi);
  }
}

TEST(ShowTextFile, ColourCodesInPlainMode) {
  TextRig r(false);
  EXPECT_EQ(showFile(r, "T", "@X1FWelcome @X0Eback\r\n@0E@x@X\r\n"), "Welcome back\r\nx\r\n");
  EXPECT_EQ(r.screen.rowTrimmed(1), "Welcome back");
}

TEST(ShowTextFile, ColourCodesInGraphicsModeOnBothScreens) {
  TextRig r(true);
  EXPECT_EQ(showFile(r, "T", "@X1FWelcome @X0Eback\r\n"),
            kEsc + "[0m" + kEsc + "[1;37;44mWelcome " + kEsc + "[0m" + kEsc + "[1;33;40mback\r\n");
  EXPECT_EQ(r.screen.rowTrimmed(1), "Welcome back");
  EXPECT_EQ(r.screen.cell(1, 1).attr, 0x1F);
  EXPECT_EQ(r.screen.cell(1, 8).attr, 0x1F);
  EXPECT_EQ(r.screen.cell(1, 9).attr, 0x0E);
}

TEST(ShowTextFile, SecondFormBadDigitsAndColourCarryingOver) {
  TextRig r(true);
  // @0E@ is @X0E; "@XZ9" leaves the background at 0 and makes blue bright;
  // a line without codes keeps the colour of the line before it.
  showFile(r, "T", "@0E@a\r\n@XZ9b\r\nc\r\n@X9Fd\r\n");
  const std::string expect = kEsc + "[0m" + kEsc + "[1;33;40ma\r\n" + kEsc + "[0m" + kEsc + "[1;34;40mb\r\nc\r\n" +
                             kEsc + "[0m" + kEsc + "[1;37;44;5md" + kEsc + "[0m\r\n";
  EXPECT_EQ(r.sent(), expect);
  EXPECT_EQ(r.screen.cell(3, 1).attr, 0x09);
  EXPECT_EQ(r.screen.cell(4, 1).attr, 0x80 + 0x1F);
}

// The sysop's screen keeps its control bytes; the same file as one of the
// list's shows them to the caller as stand-ins, and its colour codes still
// become our sequences. The sysop's screen draws them as glyphs in both.
TEST(ShowTextFile, AListFileReachesTheCallerWithoutItsControlBytes) {
  const std::string file = "@X0Ea" + kEsc + "[2J\a@X1Fb" + kEsc + "]52;c;SGk=\a\r\n";
  struct Case {
    const char* what;
    bool graphics;
    ChainReach reach;
    std::string sent;
  };
  const std::string colours = kEsc + "[0m" + kEsc + "[1;33;40m";
  const std::string blue = kEsc + "[0m" + kEsc + "[1;37;44m";
  const std::vector<Case> cases = {
      {"sysop's, plain", false, ChainReach::AnyPath, "a" + kEsc + "[2J\ab" + kEsc + "]52;c;SGk=\a\r\n"},
      {"list's, plain", false, ChainReach::ProgramDirectory, "a.[2J.b.]52;c;SGk=.\r\n"},
      {"sysop's, colour", true, ChainReach::AnyPath,
       colours + "a" + kEsc + "[2J\a" + blue + "b" + kEsc + "]52;c;SGk=\a" + kEsc + "[0m\r\n"},
      {"list's, colour", true, ChainReach::ProgramDirectory,
       colours + "a.[2J." + blue + "b.]52;c;SGk=." + kEsc + "[0m\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextRig r(c.graphics);
    r.file("T", file);
    r.s().textPath = "T";
    EXPECT_EQ(r.run([&] { showTextFile(r.d(), c.reach); }), -1);
    EXPECT_EQ(r.sent(), c.sent);
    EXPECT_EQ(r.screen.cell(1, 2).ch, 0x1b);
    EXPECT_FALSE(r.s().outsideText);
  }
}

TEST(ShowTextFile, LongLinesAreCutInPlainModeOnly) {
  const std::string longLine(100, 'x');
  TextRig plain(false), graphics(true);
  EXPECT_EQ(showFile(plain, "T", longLine + "\r\n"), std::string(79, 'x') + "\r\n");
  EXPECT_EQ(showFile(graphics, "T", longLine + "\r\n"), longLine + "\r\n");
}

TEST(ShowTextFile, LineEndsOfEveryKind) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"last line without CR LF is not shown", "one\r\ntwo", "one\r\n"},
      {"LF-only lines", "a\nb\r\nc\n", "a\r\nb\r\nc\r\n"},
      {"empty lines", "\r\n\r\nx\r\n", "\r\n\r\nx\r\n"},
      {"empty file", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextRig r(false);
    EXPECT_EQ(showFile(r, "T", c.bytes), c.shown);
  }
}

TEST(ShowTextFile, BlockBoundariesSplitNoLine) {
  // Lines of 10 bytes, then one that puts a CR at byte 2048 of the file and
  // its LF at byte 2049; then a line longer than a block without a LF.
  std::string bytes;
  std::string expect;
  for (int i = 0; i < 204; ++i) {
    bytes += "line " + std::to_string(100 + i) + "\r\n";
    expect += "line " + std::to_string(100 + i) + "\r\n";
  }
  bytes += "1234567\r\n";  // CR is byte 2048
  expect += "1234567\r\n";
  ASSERT_EQ(bytes[2047], '\r');
  for (int i = 0; i < 300; ++i) bytes += "n" + std::to_string(i % 10) + "\n";
  for (int i = 0; i < 300; ++i) expect += "n" + std::to_string(i % 10) + "\r\n";
  bytes += "end\r\n";
  expect += "end\r\n";
  TextRig r(true);
  r.caller.when("More?", "NS\r");
  showFile(r, "T", bytes);
  std::string shown = r.sent();
  const std::size_t more = shown.find("(H)elp, More? ");
  ASSERT_NE(more, std::string::npos);
  // Drop the More? prompt and its echo.
  const std::size_t after = shown.find("NS", more);
  shown.erase(shown.rfind("\r\n", more) + 2, after + 2 - (shown.rfind("\r\n", more) + 2));
  std::string cleaned;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\x1b') {
      while (i < shown.size() && shown[i] != 'm') ++i;
      continue;
    }
    if (shown[i] != '\b') cleaned += shown[i];
  }
  EXPECT_EQ(cleaned.find("\r\n\r\n"), std::string::npos);
  EXPECT_NE(cleaned.find("line 303\r\n1234567\r\nn0\r\n"), std::string::npos);
  EXPECT_NE(cleaned.find("n9\r\nend\r\n"), std::string::npos);
}

TEST(ShowTextFile, ChainingLineContinuesWithTheNamedFile) {
  TextRig r(false);
  r.file("HELP2", "second\r\n%  help3 \r\n");
  r.file("HELP3", "third\r\n");
  EXPECT_EQ(showFile(r, "HELP", "first\r\n%help2\r\nnot shown\r\n"), "first\r\nsecond\r\nthird\r\n");
}

TEST(ShowTextFile, ChainsThatLoopEnd) {
  TextRig r(false);
  r.file("B", "%A\r\n");
  EXPECT_EQ(showFile(r, "A", "%B\r\n"), "");
}

TEST(ShowTextFile, ChainedNamesThatAreNoFilesAreReported) {
  // A missing file, a directory and a pipe (which would wait for a writer).
  TextRig r(false);
  r.file("SUB/x", "");
  ASSERT_EQ(::mkfifo((r.dir.path() + "/PIPE").c_str(), 0600), 0);
  r.file("B", "b\r\n%pipe\r\n");
  r.file("C", "c\r\n%SUB\r\n");
  for (const char* first : {"a\r\n%NOSUCH\r\n", "a\r\n%B\r\n", "a\r\n%C\r\n"}) {
    r.caller.clearSent();
    const std::string sent = showFile(r, "A", first);
    EXPECT_NE(sent.find("Error: " + r.d().programDirectory), std::string::npos) << first;
    EXPECT_FALSE(r.s().eraseOnEnter);
  }
}

// A file that came with the list (here its news file) against the sysop's
// own screens: the same chaining lines, different reach.
TEST(ShowTextFile, AListFileChainsOnlyToScreensOfTheProgramDirectory) {
  TextRig r(false);
  const std::string outside = r.dir.path() + "/outside/SECRET";
  r.file("outside/SECRET", "secret bytes\r\n");
  r.file("HELP2", "help two\r\n");
  r.file("HELP3", "help three\r\n%" + outside + "\r\n");  // chaining to a path
  r.file("AREA.HLP", "area help\r\n");
  r.file("NOVRADEX.LOG", "12-20-26 10:00 JOHN SMITH\r\n");
  r.file("NOVRADEX.CNF", "the sysop's configuration\r\n");
  r.file("RESULTS1.LST", "another caller's results\r\n");
  struct Case {
    const char* what;
    std::string chain;       // the chaining line's name
    bool refusedInListFile;
    std::string shown = "help two\r\n";  // when not refused
  } cases[] = {
      {"the door's log", "novradex.log", true},
      {"the door's configuration", "NOVRADEX.CNF", true},
      {"a caller's results", "RESULTS1.LST", true},
      {"a screen's help form", "area.hlp", false, "area help\r\n"},
      {"an absolute path", outside, true},
      {"a DOS path with a drive", "C:" + outside, true},
      {"a relative path", "../" + r.dir.path().substr(r.dir.path().rfind('/') + 1) + "/outside/SECRET", true},
      {"backslashes", "..\\OUTSIDE\\SECRET", true},
      {"the parent directory", "..", true},
      {"a screen of the program directory", "HELP2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string news = "news\r\n%" + c.chain + "\r\nnot shown\r\n";
    r.dir.write("lists/NOVRA1.NWS", news);
    r.caller.clearSent();
    r.s().textPath = r.dir.path() + "/lists/NOVRA1.NWS";
    EXPECT_EQ(r.run([&] { showTextFile(r.d(), ChainReach::ProgramDirectory); }), -1);
    std::string chained = chainedName(c.chain);
    if (c.refusedInListFile) {
      EXPECT_EQ(r.sent(), "news\r\nError: " + chained + " (Drive or Path not found)\r\n");
    } else {
      EXPECT_EQ(r.sent(), "news\r\n" + c.shown);
    }
  }
  // The rule holds for the whole display: with the list directory as the
  // program directory, a bare name can lead to another file of the list.
  r.dir.write("lists/NOVRA1.NWS", "news\r\n%HELP3\r\n");
  r.caller.clearSent();
  r.s().textPath = r.dir.path() + "/lists/NOVRA1.NWS";
  EXPECT_EQ(r.run([&] { showTextFile(r.d(), ChainReach::ProgramDirectory); }), -1);
  EXPECT_EQ(r.sent(), "news\r\nhelp three\r\nError: " + chainedName(outside) + " (Drive or Path not found)\r\n");
  // And the sysop's screens reach any path, as always.
  r.caller.clearSent();
  EXPECT_EQ(showFile(r, "HELP", "help\r\n%" + outside + "\r\n"), "help\r\nsecret bytes\r\n");
}

TEST(ShowTextFile, MacrosAndClearScreenMidLine) {
  TextRig r(true);
  r.s().firstName = "@FIRST@";
  EXPECT_EQ(showFile(r, "T", "Hi @FIRST@!@CLS@ bye\r\n"), kEsc + "[0m" + kEsc + "[2J" + kEsc + "[HHi @FIRST@! bye\r\n");
  EXPECT_EQ(r.screen.rowTrimmed(1), "Hi @FIRST@! bye");
}

TEST(ShowTextFile, NoAtMorePromptEndsTheDisplay) {
  std::string bytes;
  for (int i = 1; i <= 40; ++i) bytes += "row " + std::to_string(i) + "\r\n";
  for (bool graphics : {false, true}) {
    TextRig r(graphics);
    r.caller.when("More?", "N\r");
    const std::string sent = showFile(r, "T", bytes);
    EXPECT_NE(sent.find("row 23\r\n"), std::string::npos);
    EXPECT_EQ(sent.find("row 24"), std::string::npos);
    EXPECT_TRUE(r.s().displayCancelled);
    EXPECT_FALSE(r.s().eraseOnEnter);
    EXPECT_EQ(r.s().lineCount, 0);
  }
}

TEST(ShowTextFile, AnyBytesAreSurvived) {
  std::mt19937 gen(7);
  std::string bytes;
  const std::string pieces[] = {"@", "@X", "@CLS@", "%", "\r", "\n", "\x1b[2J", "@FIRST@", "@@@@"};
  for (int i = 0; i < 30000; ++i) {
    if (gen() % 4 == 0)
      bytes += pieces[gen() % std::size(pieces)];
    else
      bytes += static_cast<char>(gen() % 256);
  }
  for (bool graphics : {false, true}) {
    TextRig r(graphics);
    r.caller.when("More?", "NS\r");
    r.file("T", bytes);
    r.s().textPath = "T";
    const int code = r.run([&] { showTextFile(r.d()); });
    EXPECT_EQ(code, -1);
  }
}

TEST(ShowTextScreen, PicksTheFormAndReportsMissingScreens) {
  TextRig r(true);
  r.file("MENUG", kEsc + "[1mansi\r\n");
  r.file("HELP", "@X0Ehelp\r\n");
  bool menu = false, help = false, none = true;
  r.run([&] {
    menu = showTextScreen(r.d(), "MENU");
    help = showTextScreen(r.d(), "HELP");
    none = showTextScreen(r.d(), "NONE");
  });
  EXPECT_TRUE(menu);
  EXPECT_TRUE(help);
  EXPECT_FALSE(none);
  EXPECT_NE(r.sent().find(kEsc + "[1mansi\r\n"), std::string::npos);
  EXPECT_NE(r.sent().find(kEsc + "[1;33;40mhelp\r\n"), std::string::npos);
}

}  // namespace
}  // namespace door

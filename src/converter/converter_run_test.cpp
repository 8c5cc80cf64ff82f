/*
 * Plays whole converter runs against eleven screen files in a temporary directory, with scripted
 * keys in place of a sysop. The fixture writes the files and keeps their text in originals; run()
 * connects screen, keyboard and bar recorder and calls runConverter. The tests then read the
 * snapshots taken at scripted Enters, the log of highlighted table rows and the files on disk.
 * Expected files mostly come from convertScreen over the originals, so the point tested is which
 * conversion ends up under which name. Tests that run twice need the directory to keep its
 * contents in between.
 */
#include "converter/converter_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "converter/macro_conversion.h"
#include "converter/screen_files.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "testing/temp_dir.h"

namespace converter {
namespace {

using platform::TextScreen;

// Keys in order. The screen is kept as it stood when each Enter arrived.
// Once the script is used up it answers every question so the run ends
// (and the test sees `ranDry`) instead of waiting for ever.
class PromptKeyboard final : public platform::Keyboard {
 public:
  PromptKeyboard(const TextScreen& screen, std::string keys) : screen_(screen), keys_(std::move(keys)) {}
  int poll() override {
    // Even polls return nothing and odd ones a key: the script "2", Enter comes out as 0, '2', 0,
    // Enter.
    if (idlePolls_++ % 2 == 0) return 0;  // the run has to wait for each key
    if (next_ >= keys_.size()) {
      ranDry = true;
      static constexpr std::string_view kEnding = "\rS\r";
      // Enter alone leaves the type prompt, and S with Enter answers the save question, so the
      // cycle gets out of either. These Enters return before the snapshot is taken and never reach
      // atEnter.
      return kEnding[dry_++ % kEnding.size()];
    }
    const char k = keys_[next_++];
    // Saved before the key is handed over, so the typed answer still stands in its field.
    if (k == '\r') atEnter.push_back(screen_.save());
    return static_cast<unsigned char>(k);
  }
  std::vector<TextScreen::Snapshot> atEnter;
  bool ranDry = false;

 private:
  const TextScreen& screen_;
  std::string keys_;
  std::size_t next_ = 0, dry_ = 0, idlePolls_ = 0;
};

// Records which table rows carry the highlight bar at each screen update.
class BarRecorder final : public platform::ScreenRenderer {
 public:
  void present(const TextScreen& screen) override {
    for (int row = 14; row <= 24; ++row) {
      // Columns count from 1, so column 21 is the first of the ten that substr(20, 10) cuts out,
      // the width of "Converting".
      const platform::Cell c = screen.cell(row, 21);
      if (c.attr != highlight) continue;
      std::string state = screen.rowText(row).substr(20, 10);
      std::string entry = std::to_string(row) + ":" + state;
      // A row presented again with the same text adds nothing, so the log does not depend on how
      // often the screen is updated while one row is lit.
      if (bars.empty() || bars.back() != entry) bars.push_back(entry);
    }
  }
  void bell() override {}
  std::uint8_t highlight = 113;
  std::vector<std::string> bars;
};

std::string rowOf(const TextScreen::Snapshot& s, int row) {
  std::string out;
  // Cells lie row after row while rows count from 1: row 9 of an 80-column screen starts at index
  // 640.
  for (int c = 0; c < s.cols; ++c) out.push_back(static_cast<char>(s.cells[static_cast<std::size_t>((row - 1) * s.cols + c)].ch));
  return out;
}
// Does the row hold `text` from column `col` on?
bool at(const TextScreen::Snapshot& s, int row, int col, std::string_view text) {
  // compare cuts the row at its last column, so text that would run past it does not match.
  return rowOf(s, row).compare(static_cast<std::size_t>(col - 1), text.size(), text) == 0;
}
std::uint8_t attrAt(const TextScreen::Snapshot& s, int row, int col) {
  return s.cells[static_cast<std::size_t>((row - 1) * s.cols + col - 1)].attr;
}

class ConverterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::string_view name : kScreenNames) {
      // Mixes codes inside and outside the six that toAnsi knows, puts two side by side, and
      // starts with @CLS@, exactly the five characters that withAnsiStart cuts off.
      std::string text = "@CLS@@X1F" + std::string(name) + " screen\r\n@X0CDial @X1E@X1Enow\r\n@X70bar@X0E\r\n";
      if (name == "HELP") {
        while (text.size() < 40000) text += "@X7FA long help line that makes this screen larger than 32K\r\n";
        text += "@X1FLast help line\r\n";
      }
      // No CR follows, so every conversion drops this piece while a .PCB copy keeps it.
      text += "tail without CR LF";
      originals[std::string(name)] = text;
      // The sysop's copy of MENU is in lower case; the others as shipped.
      dir.write(name == "MENU" ? "menu" : name, text);
    }
  }

  // Each run gets a new keyboard, so atEnter starts empty, but recorder.bars carries on from the
  // run before unless the test clears it.
  void run(std::string keys, bool colour = true) {
    screen.setRenderer(&recorder);
    // The recorder knows the bar by its attribute alone: 113 (0x71) is blue on grey, 112 (0x70)
    // black on grey.
    recorder.highlight = colour ? 113 : 112;
    keyboard = std::make_unique<PromptKeyboard>(screen, std::move(keys));
    runConverter(screen, *keyboard, clock, dir.path(), colour);
    EXPECT_FALSE(keyboard->ranDry) << "the run asked more questions than the test answered";
  }

  std::string fileNamed(std::string_view name) const { return dir.read(name); }

  novra_testing::TempDir dir;
  std::map<std::string, std::string> originals;
  TextScreen screen{25, 80};
  BarRecorder recorder;
  platform::VirtualClock clock{{1993, 5, 1}, 12 * 3600};
  // Declared after screen, which it refers to, so it is destroyed first.
  std::unique_ptr<PromptKeyboard> keyboard;
};

std::vector<std::string> barsFor(std::string_view state) {
  std::vector<std::string> out;
  for (int row = 14; row <= 24; ++row) out.push_back(std::to_string(row) + ":" + std::string(state));
  return out;
}

TEST_F(ConverterRun, MainScreenFrameTableAndPrompt) {
  run("\r");
  ASSERT_EQ(keyboard->atEnter.size(), 1u);
  const auto& s = keyboard->atEnter[0];
  // Code page 437 line drawing: a corner, 78 horizontals and a corner fill the 80 columns.
  EXPECT_EQ(rowOf(s, 1), "\xd6" + std::string(78, '\xc4') + "\xb7");
  EXPECT_EQ(rowOf(s, 5), "\xba" + std::string(78, ' ') + "\xba");
  EXPECT_EQ(rowOf(s, 25), "\xd3" + std::string(78, '\xc4') + "\xbd");
  EXPECT_TRUE(at(s, 2, 6, "The default text files enclosed in NOVRAK51.ZIP contain PCBoard color "));
  EXPECT_TRUE(at(s, 3, 6, "macros.  If you wish to edit these files, you may convert the default "));
  EXPECT_TRUE(at(s, 4, 6, "files to the type of your choice if a different type file is desired. "));
  EXPECT_TRUE(at(s, 6, 6, "(1) Convert default text files to Wildcat 3.x color macros. "));
  EXPECT_TRUE(at(s, 7, 6, "(2) Convert default text files to regular Ascii & ANSI files. "));
  EXPECT_TRUE(at(s, 9, 5, " Enter the file type (1,2) or (Enter) to quit?  "));
  EXPECT_TRUE(at(s, 11, 2, " Default  PCBoard              Converted WC 3.x   Converted `no macros' style"));
  EXPECT_TRUE(at(s, 12, 2, " macro file names              macro file names   Ascii files  ANSI files "));
  EXPECT_TRUE(at(s, 13, 2,
                 " " + std::string(16, '\xc4') + std::string(14, ' ') + std::string(16, '\xc4') + "   " +
                     std::string(27, '\xc4') + " "));
  for (int i = 0; i < 11; ++i) {
    const std::string name(kScreenNames[static_cast<std::size_t>(i)]);
    const int row = 14 + i;
    SCOPED_TRACE(name);
    // The closing blank matters: without it HELP would also match a row that holds HELP2.
    EXPECT_TRUE(at(s, row, 2, " " + name + " "));
    EXPECT_TRUE(at(s, row, 32, " " + name + " "));
    EXPECT_TRUE(at(s, row, 51, " " + name + " "));
    EXPECT_TRUE(at(s, row, 64, " " + name + "G "));
  }
  EXPECT_EQ(s.cursorRow, 9);
  // The prompt starts at column 6 and is 46 characters long with its last blank, so the field is
  // at 6 + 46 = 52.
  EXPECT_EQ(s.cursorCol, 52);
  EXPECT_EQ(attrAt(s, 1, 1), 30);
  EXPECT_EQ(attrAt(s, 12, 40), 30);
  // Enter alone quits: the screen is left clear in grey on black, nothing touched.
  EXPECT_EQ(screen.rowTrimmed(9), "");
  EXPECT_EQ(screen.cell(1, 1).attr, 7);
  EXPECT_EQ(fileNamed("menu"), originals["MENU"]);
  EXPECT_FALSE(dir.exists("MENU.PCB"));
}

TEST_F(ConverterRun, ChoiceOneTwiceGivesTheSameResult) {
  run("1\rS\r");
  auto check = [&] {
    for (const auto& [name, text] : originals) {
      SCOPED_TRACE(name);
      std::string saved = name == "MENU" ? fileNamed("MENU.PCB") : fileNamed(name + ".PCB");
      // A Wildcat file has no @X left and passes a second conversion unchanged, so the converted
      // screens alone would look right even if the second run had taken them as its source. This
      // comparison would show it, as the .PCB copy would then hold converted text.
      EXPECT_EQ(saved, text);
      EXPECT_EQ(fileNamed(name), convertScreen(text, MacroKind::Wildcat, name));
    }
  };
  check();
  EXPECT_TRUE(fileNamed("HELP").starts_with("@CLS@@1F@HELP screen\r\n@0C@Dial @1E@@1E@now\r\n"));
  // Wildcat codes keep their length, so HELP loses only its unterminated tail and still has at
  // least 40020 bytes.
  EXPECT_GT(fileNamed("HELP").size(), 40000u);
  EXPECT_TRUE(fileNamed("BRAND").ends_with("@0E@\r\n"));  // the text after the last CR is gone
  EXPECT_EQ(recorder.bars, barsFor("Converting"));

  ASSERT_EQ(keyboard->atEnter.size(), 2u);
  const auto& question = keyboard->atEnter[1];
  EXPECT_TRUE(at(question, 2, 2, std::string(78, ' ') + "\xba"));
  EXPECT_TRUE(at(question, 3, 6, "The default PCBoard type macro files have been renamed so that each "));
  EXPECT_TRUE(at(question, 4, 6, "now has a .PCB extension.  You may delete these files if you wish. "));
  // Text and padding make 75 characters, columns 5 to 79 (26 + 49 here, 28 + 47 and 30 + 45
  // below), so leftovers of the longer main screen lines would be noticed.
  EXPECT_TRUE(at(question, 6, 5, " (S)ave the default files." + std::string(49, ' ')));
  EXPECT_TRUE(at(question, 7, 5, " (D)elete the default files." + std::string(47, ' ')));
  EXPECT_TRUE(at(question, 9, 5, " Enter your selection (S,D)? S" + std::string(45, ' ')));
  // After the pass every row is back in the normal attribute.
  for (int row = 14; row <= 24; ++row) EXPECT_EQ(attrAt(question, row, 21), 30) << row;

  recorder.bars.clear();
  run("1\rs\r");
  check();
  EXPECT_EQ(recorder.bars, barsFor("Converting"));
}

TEST_F(ConverterRun, ChoiceTwoThenDeleteLeavesPlainAndAnsiFiles) {
  run("2\rD\r");
  for (const auto& [name, text] : originals) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fileNamed(name), convertScreen(text, MacroKind::Plain, name));
    EXPECT_EQ(fileNamed(name + "G"), convertScreen(text, MacroKind::Ansi, name));
    EXPECT_FALSE(dir.exists(name + ".PCB"));
  }
  // toPlain removes only @X codes, so @CLS@ stays in the text.
  EXPECT_EQ(fileNamed("MENU"), "@CLS@MENU screen\r\nDial now\r\nbar\r\n");
  // HELLO gets its colour in front of the whole first line, @CLS@ included; AREA loses those five
  // characters to the clear-screen sequence.
  EXPECT_TRUE(fileNamed("HELLOG").starts_with("\x1b[0;1;33;40m@CLS@\x1b[37;44mHELLO screen\r\n"));
  EXPECT_TRUE(fileNamed("AREAG").starts_with("\x1b[40m\x1b[2J\x1b[H\x1b[0;1;33;40m\x1b[37;44mAREA screen\r\n"));
  // The ANSI files come in a second pass, after the whole table has been converted once: 22
  // entries, rows 14 to 24 twice.
  std::vector<std::string> expected = barsFor("Converting");
  for (auto& b : barsFor(" Creating ")) expected.push_back(b);
  EXPECT_EQ(recorder.bars, expected);
}

TEST_F(ConverterRun, OtherAnswerAsksAgainAndEnterThenQuits) {
  run("3\r\r");
  ASSERT_EQ(keyboard->atEnter.size(), 2u);
  EXPECT_TRUE(at(keyboard->atEnter[0], 9, 6, "Enter the file type (1,2) or (Enter) to quit? 3 "));
  // Two blanks follow the question mark: the prompt's own and the field, emptied of the 3.
  EXPECT_TRUE(at(keyboard->atEnter[1], 9, 6, "Enter the file type (1,2) or (Enter) to quit?  "));
  EXPECT_TRUE(recorder.bars.empty());
  for (const auto& [name, text] : originals) EXPECT_FALSE(dir.exists(name + ".PCB")) << name;
  EXPECT_EQ(screen.cell(9, 6).ch, ' ');
}

TEST_F(ConverterRun, MissingScreenIsSkippedSilently) {
  ASSERT_EQ(std::remove(dir.file("HELP2").c_str()), 0);
  run("1\rS\r");
  EXPECT_FALSE(dir.exists("HELP2"));
  EXPECT_FALSE(dir.exists("HELP2.PCB"));
  std::vector<std::string> expected = barsFor("Converting");
  // HELP2 is the fourth screen, at row 14 + 3 = 17; a screen with no source never gets the bar.
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(recorder.bars, expected);
  EXPECT_EQ(fileNamed("HELP3"), convertScreen(originals["HELP3"], MacroKind::Wildcat, "HELP3"));
}

TEST_F(ConverterRun, ScreenThatCannotBeRenamedOrCreatedIsSkipped) {
  // A directory in the way of HELP2.PCB stops the rename, one named AREAG
  // stops the ANSI file from being created.
  ASSERT_EQ(::mkdir(dir.file("HELP2.PCB").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("AREAG").c_str(), 0755), 0);
  run("2\rS\r");
  EXPECT_EQ(fileNamed("HELP2"), originals["HELP2"]);
  EXPECT_FALSE(dir.exists("HELP2G"));
  EXPECT_EQ(fileNamed("AREA"), convertScreen(originals["AREA"], MacroKind::Plain, "AREA"));
  EXPECT_EQ(fileNamed("AREA2G"), convertScreen(originals["AREA2"], MacroKind::Ansi, "AREA2"));
  std::vector<std::string> expected;
  for (const auto& b : barsFor("Converting"))
    if (b.rfind("17:", 0) != 0) expected.push_back(b);
  // Row 17 is missing from both passes because HELP2 was never renamed. Row 19, AREA, is missing
  // only here: its plain file was written before the ANSI one failed.
  for (const auto& b : barsFor(" Creating "))
    if (b.rfind("17:", 0) != 0 && b.rfind("19:", 0) != 0) expected.push_back(b);
  EXPECT_EQ(recorder.bars, expected);
}

TEST_F(ConverterRun, SavedCopyIsTheSourceEvenWhenTheScreenIsGone) {
  run("1\rS\r");
  ASSERT_EQ(std::remove(dir.file("STATE").c_str()), 0);
  run("2\rS\r");
  // Text without any codes can only come from the @X original in STATE.PCB; the Wildcat macros of
  // the first run would have survived toPlain.
  EXPECT_EQ(fileNamed("STATE"), convertScreen(originals["STATE"], MacroKind::Plain, "STATE"));
  EXPECT_EQ(fileNamed("STATE.PCB"), originals["STATE"]);
}

TEST_F(ConverterRun, MonochromeAttributes) {
  run("1\rS\r", false);
  ASSERT_EQ(keyboard->atEnter.size(), 2u);
  EXPECT_EQ(attrAt(keyboard->atEnter[0], 1, 1), 7);
  EXPECT_EQ(attrAt(keyboard->atEnter[0], 14, 3), 7);
  // The recorder looks for 112 in this run, so a full log also proves the monochrome bar
  // attribute.
  EXPECT_EQ(recorder.bars, barsFor("Converting"));
}

TEST_F(ConverterRun, StopRequestEndsTheWaitWithoutDeleting) {
  // run() passes no stop function, so this test connects the renderer and keyboard itself.
  screen.setRenderer(&recorder);
  PromptKeyboard keys(screen, "2\r");
  // The stop arrives while the save question waits.
  runConverter(screen, keys, clock, dir.path(), true,
               [&] { return screen.rowText(9).find("selection") != std::string::npos; });
  // After the two keys the script allows one more idle poll; the next would set ranDry, so the
  // stop has to end the wait before that.
  EXPECT_FALSE(keys.ranDry);
  EXPECT_TRUE(dir.exists("MENU.PCB"));
  EXPECT_EQ(screen.rowTrimmed(9), "");
}

}  // namespace
}  // namespace converter

// The configuration form: its exact layout, what each field accepts and
// stores, the pick list and port table, help, and the save prompt.
#include "door/maintenance/config_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "door/maintenance/maintenance_rig.h"
#include "door/session/config_file.h"
#include "testing/temp_dir.h"

namespace door::maintenance {
namespace {

using testing::attrRun;
namespace key = platform::key;

// Each test queues its keystrokes first, then calls `edit()`, which plays them into
// `editConfiguration` and gives control back when the form ends or the queue is empty. A test of
// the drawing lets the queue run out, expects false and reads text, attributes and cursor from the
// screen as it stands. A test of storing queues the keys of the save prompt too, expects true and
// checks `end`, the file and `config`. The starting `config` has to be set before `edit()`, since
// the form changes that same object.
struct EditorRig : testing::MaintenanceRig {
  novra_testing::TempDir dir;
  HelpFile help;
  DoorConfig config;
  // Gets its value only when `editConfiguration` returns, so it stays empty in a run whose keys
  // ran out.
  std::optional<EditorEnd> end;

  std::string path() const { return dir.file("NOVRADEX.CNF"); }
  void type(const std::string& text) { keys.type(text); }
  void press(int k, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push(k);
  }
  // Runs the form; false when the keys ran out with it still up.
  bool edit(bool colour = true) {
    // Both path members get the rig's own file, so the form's file line, the save and the error
    // text all concern the temporary directory.
    EditorSetup setup{colour, "NOVRADEX", " 1.0 ", path(), path()};
    return run([&] { end = editConfiguration(in, help, setup, config); });
  }
  // Parses the file afresh instead of looking at `config`, so a value that was accepted but never
  // written shows up as a difference.
  DoorConfig saved() const { return parseConfig(dir.read("NOVRADEX.CNF")); }
  // Keys for one field (from 1), then Enter, Esc and Enter to save the form.
  template <typename Keys>
  void editFieldAndSave(int field, const Keys& fieldKeys) {
    // The form opens on field 1, so field 5 takes four Downs and field 1 none.
    press(platform::key::Down, field - 1);
    for (int k : fieldKeys) press(k);
    // Enter leaves the field, Esc brings up the save prompt and the last Enter takes the "Y" it
    // offers. Keys that open the port table must therefore end with an Esc of their own, or the
    // Enter and Esc here would be spent inside the table.
    press(platform::key::Enter);
    press(platform::key::Esc);
    press(platform::key::Enter);
  }
};

TEST(ConfigForm, ShowsEveryLabelAndValueInPlace) {
  EditorRig rig;
  // Type 2 is the type that shows a file name beside it, so this one drawing covers that part of
  // row 5 too.
  rig.config.bbsType = 2;
  rig.config.dropFileName = "MYDOOR.SYS";
  EXPECT_FALSE(rig.edit());
  // Each label is 35 columns long and starts in column 3, which puts every value at column 38.
  // Field f stands on row f + 4, so the rows run from 5 to 17.
  const char* const labels[] = {
      "BBS software (door file) type    : ", "Name of this system              : ",
      "Idle keyboard time-out (minutes) : ", "Disable CTS signal checking      : ",
      "Location of current NOVRAxxx.LST : ", "Disable (D)ownload option        : ",
      "Security needed to (D)ownload    : ", "Location of newest NOVRAxxx.ZIP  : ",
      "Disable `searching' message      : ", "Line type separating listings    : ",
      "Set non-standard COM information : ", "(F)ast-search area code or state : ",
      "Use a FOSSIL driver              : "};
  // The answers to the "Disable" questions are the reverse of what is stored: a flow control of 2
  // shows as "N", and so does a download setting of 1.
  const char* const values[] = {"2", "System Name", "3", "N", "C:\\NOVRA\\", "N", "0", "C:\\NOVRA\\", "N", "0", "N", "",
                                "N"};
  for (int f = 1; f <= kFormFields; ++f) {
    EXPECT_EQ(formLabel(f), labels[f - 1]);
    EXPECT_EQ(rig.at(f + 4, 3, 35), labels[f - 1]) << "field " << f;
    // Attributes are PC text attributes, background times 16 plus foreground: 31 is 1 * 16 + 15,
    // bright white on blue, and 30 is yellow on blue.
    EXPECT_EQ(rig.attrsAt(f + 4, 3, 35), attrRun(31, 35));
    const std::string v = values[f - 1];
    // The fast search is empty by default and has no text to compare.
    if (!v.empty()) {
      EXPECT_EQ(rig.at(f + 4, 38, v.size()), v) << "field " << f;
    }
  }
  // The caption takes 12 columns from 42, so the name itself starts at column 54.
  EXPECT_EQ(rig.at(5, 42, 22), "File name : MYDOOR.SYS");
  // The frame is expected in code page 437 bytes: 0xC4 is the single horizontal line, 0xBA the
  // double vertical one, and 0xD6, 0xB7, 0xD3 and 0xBD are the corners joining them. The corner
  // and 16 lines fill columns 1 to 17, so the title starts at 18.
  EXPECT_EQ(rig.at(1, 1, 17), "\xd6" + std::string(16, '\xc4'));
  EXPECT_EQ(rig.at(1, 18, 42), "[ NOVRADEX 1.0 Configuration File Editor ]");
  EXPECT_EQ(rig.attrsAt(1, 18, 42), attrRun(30, 42));
  EXPECT_EQ(rig.at(1, 80, 1), "\xb7");
  EXPECT_EQ(rig.at(12, 1, 1), "\xba");
  EXPECT_EQ(rig.at(12, 80, 1), "\xba");
  // The form shows the path in capitals, while the file keeps its real name. Only a to z are
  // changed here, byte by byte, so the result doesn't hang on the locale.
  std::string upperPath = rig.path();
  for (char& c : upperPath)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  EXPECT_EQ(rig.at(3, 3, 23 + upperPath.size()), "Configuration File : (" + upperPath + ")");
  EXPECT_EQ(rig.at(20, 7, 28), "(F1=Help, ESC when finished)");
  // The bottom line is checked in three pieces that fill the row exactly: 54 columns of key
  // states, 8 of time and 18 of date and corner, 80 in all.
  EXPECT_EQ(rig.at(25, 1, 54), "\xd3\xc4\xc4 Ins: OFF \xc4 Num: OFF \xc4 Caps: OFF " + std::string(17, '\xc4') + " ");
  EXPECT_EQ(rig.at(25, 55, 8), "21:00:00");
  EXPECT_EQ(rig.at(25, 63, 18), " \xc4\xc4 12-20-2026 \xc4\xc4\xbd");
  EXPECT_EQ(rig.attrsAt(25, 1, 80), attrRun(31, 80));
  // Field 1 is being edited, with the pick list beside it.
  EXPECT_EQ(rig.at(15, 54, 20), "\xd6\xc4[ BBS Software ]\xc4\xb7");
  EXPECT_EQ(rig.at(16, 54, 20), "\xba 1) PCBoard 14.x  \xba");
  EXPECT_EQ(rig.at(22, 54, 20), "\xba 7) sfdoors.dat   \xba");
  EXPECT_EQ(rig.at(23, 54, 20), "\xba 8) door32.sys    \xba");
  EXPECT_EQ(rig.at(24, 54, 20), "\xd3" + std::string(18, '\xc4') + "\xbd");
  EXPECT_EQ(rig.attrsAt(16, 54, 20), attrRun(113, 20));
  // The field being edited is yellow on red (4 * 16 + 14 = 78) over its width alone, which is one
  // column for the type.
  EXPECT_EQ(rig.attrsAt(5, 38, 1), attrRun(78, 1));
  EXPECT_EQ(rig.screen.cursorRow(), 5);
  EXPECT_EQ(rig.screen.cursorCol(), 38);
}

TEST(ConfigForm, MonochromeAttributes) {
  EditorRig rig;
  // Without colour the labels and the title share bright white (15), and both the edited field and
  // the pick list are black on grey (7 * 16 = 112).
  EXPECT_FALSE(rig.edit(false));
  EXPECT_EQ(rig.attrsAt(6, 3, 35), attrRun(15, 35));
  EXPECT_EQ(rig.attrsAt(1, 18, 3), attrRun(15, 3));
  EXPECT_EQ(rig.attrsAt(5, 38, 1), attrRun(112, 1));
  EXPECT_EQ(rig.attrsAt(16, 54, 20), attrRun(112, 20));
  EXPECT_EQ(rig.attrsAt(2, 40, 1), attrRun(7, 1));
}

TEST(ConfigForm, ANewFileGetsTheNewFileSettings) {
  EditorRig rig;
  rig.press(key::Esc);
  rig.press(key::Enter);  // "Y" is offered
  ASSERT_TRUE(rig.edit());
  EXPECT_EQ(rig.end, EditorEnd::Saved);
  std::string expected = "1\r\nSystem Name\r\n3\r\n2\r\nC:\\NOVRA\\\r\n1\r\n0\r\nC:\\NOVRA\\\r\n1\r\n\r\nPCBOARD.SYS\r\n0\r\n\r\n";
  for (int p = 3; p <= 8; ++p) expected += "0000\r\n0\r\n";
  expected += "\r\n0\r\n";
  EXPECT_EQ(rig.dir.read("NOVRADEX.CNF"), expected);
}

// One row of the table is one test: the keys go into a fresh form with default settings, and
// `check` looks at the result.
struct FieldCase {
  const char* name;
  int field;                 // reached with Down from field 1
  std::vector<int> keys;     // typed in the field, before the Enter that leaves it
  std::function<void(const DoorConfig&)> check;
};

// Turns each character into a key code of the same number, which holds for the ASCII text used
// here. Iterators don't convert to int, so the braces still pick the constructor that copies a
// range.
std::vector<int> text(const std::string& s) { return {s.begin(), s.end()}; }
// Takes the left side by value and appends to that copy, so chains such as text + Enter + text
// leave their operands alone.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Enough Dels to empty a field from its first column, where the cursor starts. The default
// directories need 9, the length of "C:\NOVRA\", and the name field 40, its full width. The round
// brackets matter: braces would be read as a list of elements.
std::vector<int> dels(int n) { return std::vector<int>(static_cast<std::size_t>(n), key::Del); }

// Typing replaces what stands under the cursor, so a short text over a longer value leaves the
// tail of the old one. Cases that want an exact text therefore delete first, while one-column
// answers are simply typed over.
const FieldCase kFieldCases[] = {
    {"TypeNineIsIgnored", 1, text("9"), [](const DoorConfig& c) { EXPECT_EQ(c.bbsType, 1); }},
    {"TypeEightReadsDoor32Sys", 1, text("8"),
     [](const DoorConfig& c) {
       EXPECT_EQ(c.bbsType, 8);
       EXPECT_EQ(c.dropFileName, "DOOR32.SYS");
     }},
    {"TypeThreeReadsDoorSys", 1, text("3"),
     [](const DoorConfig& c) {
       EXPECT_EQ(c.bbsType, 3);
       EXPECT_EQ(c.dropFileName, "DOOR.SYS");
     }},
    {"TypeFiveWritesDorinfo", 1, text("5"), [](const DoorConfig& c) { EXPECT_EQ(c.dropFileName, "dorinfo"); }},
    {"TypeSevenWritesSfdoors", 1, text("7"), [](const DoorConfig& c) { EXPECT_EQ(c.dropFileName, "SFDOORS.DAT"); }},
    {"TypeTwoWithItsOwnFileName", 1, text("2") + std::vector<int>{key::Enter} + dels(12) + text("exitinfo.bbs"),
     [](const DoorConfig& c) {
       EXPECT_EQ(c.bbsType, 2);
       EXPECT_EQ(c.dropFileName, "EXITINFO.BBS");
     }},
    {"EmptyNameKeepsTheOld", 2, dels(40), [](const DoorConfig& c) { EXPECT_EQ(c.systemName, "System Name"); }},
    {"NameKeepsItsCase", 2, dels(40) + text("Night Owl BBS"),
     [](const DoorConfig& c) { EXPECT_EQ(c.systemName, "Night Owl BBS"); }},
    {"IdleZeroIsIgnored", 3, text("0"), [](const DoorConfig& c) { EXPECT_EQ(c.idleMinutes, 3); }},
    {"IdleNine", 3, text("9"), [](const DoorConfig& c) { EXPECT_EQ(c.idleMinutes, 9); }},
    {"CtsCheckingOff", 4, text("y"), [](const DoorConfig& c) { EXPECT_EQ(c.flowControl, 0); }},
    {"CtsOtherAnswerIgnored", 4, text("Q"), [](const DoorConfig& c) { EXPECT_EQ(c.flowControl, 2); }},
    {"ListDirectoryGetsItsBackslash", 5, dels(9) + text("d:\\lists"),
     [](const DoorConfig& c) { EXPECT_EQ(c.listDirectory, "D:\\LISTS\\"); }},
    {"ListDirectoryEmptyKeepsTheOld", 5, dels(9), [](const DoorConfig& c) { EXPECT_EQ(c.listDirectory, "C:\\NOVRA\\"); }},
    {"LinuxListDirectoryKeepsItsSlash", 5, dels(9) + text("/srv/novra/"),
     [](const DoorConfig& c) { EXPECT_EQ(c.listDirectory, "/SRV/NOVRA/"); }},
    {"DownloadOff", 6, text("Y"), [](const DoorConfig& c) { EXPECT_EQ(c.downloadEnabled, 0); }},
    {"SecurityAtItsTop", 7, text("99999"), [](const DoorConfig& c) { EXPECT_EQ(c.downloadSecurity, 99999); }},
    // The field holds five digits: the sixth replaces the fifth.
    {"SecurityCannotGrowPastFiveDigits", 7, text("123456"),
     [](const DoorConfig& c) { EXPECT_EQ(c.downloadSecurity, 12346); }},
    {"EmptyDownloadDirectoryIsNone", 8, dels(9), [](const DoorConfig& c) { EXPECT_EQ(c.downloadDirectory, "NONE"); }},
    {"NoneGetsNoBackslash", 8, dels(9) + text("none"),
     [](const DoorConfig& c) { EXPECT_EQ(c.downloadDirectory, "NONE"); }},
    {"DownloadDirectoryGetsItsBackslash", 8, dels(9) + text("e:\\dl"),
     [](const DoorConfig& c) { EXPECT_EQ(c.downloadDirectory, "E:\\DL\\"); }},
    {"SearchingMessageOff", 9, text("Y"), [](const DoorConfig& c) { EXPECT_EQ(c.searchingMessage, 0); }},
    {"LineTypeFourIgnored", 10, text("4"), [](const DoorConfig& c) { EXPECT_EQ(c.separatorType, 0); }},
    {"LineTypeThree", 10, text("3"), [](const DoorConfig& c) { EXPECT_EQ(c.separatorType, 3); }},
    {"FastSearchState", 11 + 1, text("ny"), [](const DoorConfig& c) { EXPECT_EQ(c.fastSearch, "NY"); }},
    {"FossilOn", 13, text("Y"), [](const DoorConfig& c) { EXPECT_EQ(c.useFossil, 1); }},
    // Port table: COM3 base and interrupt, then Esc at COM4's base leaves it.
    {"PortThreeSet", 11, text("Y") + std::vector<int>{key::Enter} + text("02e8") + std::vector<int>{key::Enter} +
                             text("15") + std::vector<int>{key::Enter, key::Esc},
     [](const DoorConfig& c) {
       EXPECT_EQ(c.comBase[0], "02E8");
       EXPECT_EQ(c.comIrq[0], 15);
       EXPECT_EQ(c.comBase[1], "0000");
     }},
    {"InterruptSixteenIgnored", 11, text("Y") + std::vector<int>{key::Enter, key::Enter} + text("16") +
                                        std::vector<int>{key::Enter, key::Esc},
     [](const DoorConfig& c) { EXPECT_EQ(c.comIrq[0], 0); }},
    // Up from COM3 wraps to COM8.
    {"UpFromPortThreeIsPortEight", 11, text("Y") + std::vector<int>{key::Enter, key::Enter, key::Up} + text("3e8") +
                                           std::vector<int>{key::Enter} + text("5") + std::vector<int>{key::Esc},
     [](const DoorConfig& c) {
       // The field held "0000" and only three digits were typed over it, so the last zero stays:
       // "3E8" becomes "3E80". Index 5 is COM8, as the arrays start at COM3.
       EXPECT_EQ(c.comBase[5], "3E80");
       EXPECT_EQ(c.comIrq[5], 5);
     }},
};

// Makes every row of the table a test with its own name and its own rig, so one failing case
// neither stops nor disturbs the others.
class ConfigField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ConfigField, StoresWhatItAccepts) {
  const FieldCase& c = GetParam();
  EditorRig rig;
  rig.editFieldAndSave(c.field, c.keys);
  ASSERT_TRUE(rig.edit());
  ASSERT_EQ(rig.end, EditorEnd::Saved);
  // The same check runs on the file and on the caller's object, so the two must agree after a
  // save.
  c.check(rig.saved());
  c.check(rig.config);
}
// The case name becomes part of the test name, so it must be unique in its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, ConfigField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A stored value the form cannot show whole, or one outside the editor's
// range, stays when its field is passed over; typed again, even exactly as
// the field shows it, the field takes what was typed. An emptied field
// stores what the field's rule says of an empty value.
struct StoredCase {
  const char* name;
  // Puts the odd value into the configuration before the form opens, as if it had been read from a
  // file.
  std::function<void(DoorConfig&)> stored;
  int field;
  std::vector<int> keys;
  std::function<void(const DoorConfig&)> check;
};

// The first 40 characters, all the name field can show, are 33 N and 7 o, and 33 more o lie out of
// sight. It has to stand above the table, whose entries call `substr` on it while they are being
// built.
const std::string kName73 = std::string(33, 'N') + std::string(40, 'o');

// Retyping what is shown leaves the same text in the field as passing over it: a stored 12 shows
// "1" in its one column, and typing "1" must give 1 while Enter alone keeps 12. Comparing the text
// before and after can't tell these apart, so the editor has to know whether the field was typed
// into.
const StoredCase kStoredCases[] = {
    {"TypeTwelvePassedOver", [](DoorConfig& c) { c.bbsType = 12; }, 1, {},
     [](const DoorConfig& c) { EXPECT_EQ(c.bbsType, 12); }},
    {"TypeTwelveRetypedAsTheOneShown", [](DoorConfig& c) { c.bbsType = 12; }, 1, text("1"),
     [](const DoorConfig& c) { EXPECT_EQ(c.bbsType, 1); }},
    {"LongNameDeletedAndRetypedAsShown", [](DoorConfig& c) { c.systemName = kName73; }, 2,
     dels(40) + text(kName73.substr(0, 40)), [](const DoorConfig& c) { EXPECT_EQ(c.systemName, kName73.substr(0, 40)); }},
    {"LongNameEmptiedKeepsTheName", [](DoorConfig& c) { c.systemName = kName73; }, 2, dels(40),
     [](const DoorConfig& c) { EXPECT_EQ(c.systemName, kName73); }},
    {"XonXoffAnsweredYesAsShown", [](DoorConfig& c) { c.flowControl = 1; }, 4, text("Y"),
     [](const DoorConfig& c) { EXPECT_EQ(c.flowControl, 0); }},
    {"SixDigitSecurityRetypedAsShown", [](DoorConfig& c) { c.downloadSecurity = 123456; }, 7, text("12345"),
     [](const DoorConfig& c) { EXPECT_EQ(c.downloadSecurity, 12345); }},
    {"SecurityEmptiedKeepsTheLevel", [](DoorConfig& c) { c.downloadSecurity = 50; }, 7, dels(5),
     [](const DoorConfig& c) { EXPECT_EQ(c.downloadSecurity, 50); }},
    {"IdleEmptiedKeepsTheMinutes", [](DoorConfig& c) { c.idleMinutes = 25; }, 3, dels(2),
     [](const DoorConfig& c) { EXPECT_EQ(c.idleMinutes, 25); }},
    {"LongFastSearchEmptied", [](DoorConfig& c) { c.fastSearch = "ABCDEFG"; }, 12, dels(3),
     [](const DoorConfig& c) { EXPECT_EQ(c.fastSearch, ""); }},
    {"LongFastSearchRetypedAsShown", [](DoorConfig& c) { c.fastSearch = "ABCDEFG"; }, 12, dels(3) + text("ABC"),
     [](const DoorConfig& c) { EXPECT_EQ(c.fastSearch, "ABC"); }},
    {"PortInterruptRetypedAsShown", [](DoorConfig& c) { c.comIrq[0] = 123; }, 11,
     text("Y") + std::vector<int>{key::Enter, key::Enter} + text("12") + std::vector<int>{key::Enter, key::Esc},
     [](const DoorConfig& c) { EXPECT_EQ(c.comIrq[0], 12); }},
    {"PortBaseRetypedAsShown", [](DoorConfig& c) { c.comBase[0] = "3E8"; }, 11,
     text("Y") + std::vector<int>{key::Enter} + text("03E8") + std::vector<int>{key::Esc},
     [](const DoorConfig& c) { EXPECT_EQ(c.comBase[0], "03E8"); }},
};

class StoredValue : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValue, StaysUnlessTypedInto) {
  const StoredCase& c = GetParam();
  EditorRig rig;
  c.stored(rig.config);
  rig.editFieldAndSave(c.field, c.keys);
  ASSERT_TRUE(rig.edit());
  ASSERT_EQ(rig.end, EditorEnd::Saved);
  c.check(rig.saved());
}
INSTANTIATE_TEST_SUITE_P(Fields, StoredValue, ::testing::ValuesIn(kStoredCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ConfigForm, TypeTwoOffersPcboardSysWhenItHasNoName) {
  EditorRig rig;
  rig.config.dropFileName.clear();
  // A carriage return in typed text counts as Enter, so this picks type 2 and moves on to its file
  // name.
  rig.type("2\r");
  EXPECT_FALSE(rig.edit());
  EXPECT_EQ(rig.at(5, 42, 23), "File name : PCBOARD.SYS");
  EXPECT_EQ(rig.screen.cursorRow(), 5);
  EXPECT_EQ(rig.screen.cursorCol(), 54);
  // The highlight covers the 12 columns of the field, one more than the 11 letters of the offered
  // name.
  EXPECT_EQ(rig.attrsAt(5, 54, 12), attrRun(78, 12));
}

TEST(ConfigForm, LeavingTypeTwoForAnotherTypeClearsTheFileName) {
  EditorRig rig;
  rig.config.bbsType = 2;
  rig.type("3\r");
  EXPECT_FALSE(rig.edit());
  // Caption and name together take at most 24 columns, so 25 blanks show that nothing of them is
  // left.
  EXPECT_EQ(rig.at(5, 42, 25), std::string(25, ' '));
}

TEST(ConfigForm, UpOnTheFirstFieldGoesToTheLastAndRemovesThePickList) {
  EditorRig rig;
  rig.press(key::Up);
  EXPECT_FALSE(rig.edit());
  for (int r = 15; r <= 23; ++r) EXPECT_EQ(rig.at(r, 54, 20), std::string(20, ' ')) << "row " << r;
  // The last field is 13, on row 13 + 4 = 17. The pick list belongs to field 1 and goes when that
  // field is left, by Up as well as by Down.
  EXPECT_EQ(rig.screen.cursorRow(), 17);
  EXPECT_EQ(rig.screen.cursorCol(), 38);
}

TEST(ConfigForm, UpAfterTheFileNameStaysOnTheType) {
  EditorRig rig;
  rig.type("2\r");
  rig.press(key::Up);
  EXPECT_FALSE(rig.edit());
  // From the file name, Up goes back to the type on the same row and doesn't wrap to field 13.
  EXPECT_EQ(rig.screen.cursorRow(), 5);
  EXPECT_EQ(rig.screen.cursorCol(), 38);
}

TEST(ConfigForm, ThePortTableShowsTheStoredPortsAndGoesWhenTheFieldIsLeft) {
  EditorRig rig;
  // Index 2 is COM5, shown on row 5 + 13 = 18. The three digits are padded in front to four, "2E8"
  // to "02E8".
  rig.config.comBase[2] = "2E8";
  rig.config.comIrq[2] = 10;
  // Ten Downs reach field 11, and the table is drawn on arrival, before the question is answered.
  rig.press(key::Down, 10);
  EXPECT_FALSE(rig.edit());
  EXPECT_EQ(rig.at(13, 51, 27), "\xd6\xc4\xc4\xc4[ Port Addresses  ]\xc4\xc4\xc4\xb7");
  EXPECT_EQ(rig.at(14, 51, 27), "\xba COM1 Base: 03F8 IRQ: 4  \xba");
  EXPECT_EQ(rig.at(15, 51, 27), "\xba COM2 Base: 02F8 IRQ: 3  \xba");
  EXPECT_EQ(rig.at(16, 51, 27), "\xba COM3 Base: 0000 IRQ: 0  \xba");
  EXPECT_EQ(rig.at(18, 51, 27), "\xba COM5 Base: 02E8 IRQ: 10 \xba");
  EXPECT_EQ(rig.at(22, 51, 27), "\xd3" + std::string(25, '\xc4') + "\xbd");

  EditorRig left;
  // One Down more leaves field 11 for field 12, which must blank the table's rows and keep the
  // answer "N" beside it.
  left.press(key::Down, 11);
  EXPECT_FALSE(left.edit());
  for (int r = 13; r <= 22; ++r) EXPECT_EQ(left.at(r, 51, 27), std::string(27, ' ')) << "row " << r;
  EXPECT_EQ(left.at(15, 38, 1), "N");
}

TEST(ConfigForm, ATypedValueCoversAllOfAWiderOneBeforeIt) {
  EditorRig rig;
  rig.config.bbsType = 12;
  rig.config.comIrq[0] = 123;
  rig.type("3");
  rig.press(key::Down, 10);
  // "Y" and the first Enter open the table at COM3's base; the second Enter passes the base and
  // lands on the interrupt.
  rig.type("Y\r\r");
  rig.press(key::Del, 2);
  rig.type("4");
  rig.press(key::Down);
  EXPECT_FALSE(rig.edit());
  // Leftovers of the wider value would show here: "3" written over "12" without blanks gives "32",
  // and "4" over "123", cleared only to the two columns edited, gives "4 3".
  EXPECT_EQ(rig.at(5, 38, 4), "3   ");
  EXPECT_EQ(rig.at(16, 51, 27), "\xba COM3 Base: 0000 IRQ: 4  \xba");
}

TEST(ConfigForm, ALongDropFileNameStaysInItsFieldAndIsKeptWhenPassedOver) {
  EditorRig rig;
  rig.config.bbsType = 2;
  rig.config.dropFileName = "VERYLONGDROPFILE.SYS";
  rig.type("\r");
  EXPECT_FALSE(rig.edit());
  // The name is cut to 12 of its 20 letters. They end in column 65, 14 blanks follow, and the
  // frame still stands in column 80.
  EXPECT_EQ(rig.at(5, 42, 39), "File name : VERYLONGDROP" + std::string(14, ' ') + "\xba");
  EXPECT_EQ(rig.screen.cursorCol(), 54);

  EditorRig saved;
  saved.config = rig.config;
  // The first Enter passes the type and the second passes the file name, with nothing typed into
  // either.
  saved.type("\r\r");
  saved.press(key::Esc);
  saved.press(key::Enter);
  ASSERT_TRUE(saved.edit());
  EXPECT_EQ(saved.saved().dropFileName, "VERYLONGDROPFILE.SYS");
}

TEST(ConfigForm, EscTwiceGoesBackToTheSameFieldWithTheHint) {
  EditorRig rig;
  rig.press(key::Down, 3);
  rig.press(key::Esc);
  rig.press(key::Esc);
  EXPECT_FALSE(rig.edit());
  // These 46 columns are the ones the save prompt and its answer took, so the blanks around the
  // hint prove that the prompt was wiped.
  EXPECT_EQ(rig.screen.rowText(20).substr(2, 46), "    (F1=Help, ESC when finished)              ");
  EXPECT_EQ(rig.screen.cursorRow(), 8);
  EXPECT_EQ(rig.screen.cursorCol(), 38);
  EXPECT_FALSE(rig.dir.exists("NOVRADEX.CNF"));
}

TEST(ConfigForm, AnyOtherAnswerKeepsTheSavePrompt) {
  EditorRig rig;
  rig.press(key::Esc);
  // Neither Enter on an "X" nor the Down after it closes the prompt; the cursor stays on the
  // answer in column 48, right after the 45 columns of the question.
  rig.type("X\r");
  rig.press(key::Down);
  EXPECT_FALSE(rig.edit());
  EXPECT_EQ(rig.at(20, 3, 46), "Save changes Y/N (ESC to continue editing) : X");
  EXPECT_EQ(rig.attrsAt(20, 3, 45), attrRun(30, 45));
  EXPECT_EQ(rig.attrsAt(20, 48, 1), attrRun(31, 1));
  EXPECT_EQ(rig.screen.cursorRow(), 20);
  EXPECT_EQ(rig.screen.cursorCol(), 48);
}

TEST(ConfigForm, NoLeavesTheFileAsItWas) {
  EditorRig rig;
  // A file of one line, where a save would write all 27, so any write at all would change its
  // bytes.
  rig.dir.write("NOVRADEX.CNF", "4\r\n");
  rig.config = parseConfig("4\r\n");
  rig.type("7");
  rig.press(key::Esc);
  rig.type("N\r");
  ASSERT_TRUE(rig.edit());
  EXPECT_EQ(rig.end, EditorEnd::NotSaved);
  EXPECT_EQ(rig.dir.read("NOVRADEX.CNF"), "4\r\n");
}

TEST(ConfigForm, AFileThatCannotBeWrittenSaysSo) {
  EditorRig rig;
  rig.dir.write("NOVRADEX.CNF/blocker", "");  // a directory where the file should go
  rig.press(key::Esc);
  rig.press(key::Enter);
  // A failed save still ends the form, so the run returns true and only `end` tells it from a good
  // one.
  ASSERT_TRUE(rig.edit());
  EXPECT_EQ(rig.end, EditorEnd::SaveFailed);
  // The message names the path in its real case, unlike the form's file line. The 15 is the length
  // of "Error creating " with its blank.
  EXPECT_EQ(rig.screen.rowTrimmed(20).substr(0, 15 + rig.path().size()), "Error creating " + rig.path());
  EXPECT_EQ(rig.attrsAt(20, 1, 15), attrRun(15, 15));
}

TEST(ConfigForm, F1ShowsTheFieldsPageAndPutsTheFormBack) {
  std::vector<std::vector<std::string>> pages;
  // Page n belongs to field n and names it, so the text on the screen tells which page was opened.
  for (int n = 1; n <= 13; ++n) pages.push_back({"Help for field " + std::to_string(n)});
  auto withHelp = [&](EditorRig& rig) {
    rig.dir.write("NOVRAMNT.HLP", encodeHelpFile(pages));
    openHelpFile(rig.help, rig.dir.file("NOVRAMNT.HLP"));
  };

  EditorRig shown;
  withHelp(shown);
  shown.press(key::Down, 10);
  shown.press(key::F1);
  EXPECT_FALSE(shown.edit());
  EXPECT_EQ(shown.at(3, 5, 18), "Help for field 11 ");

  // Two more rigs walk the same way to field 11, one without opening help and one opening and
  // closing it. Their screens are then compared, so whatever the help window covered must come
  // back in both text and attributes.
  EditorRig before;
  withHelp(before);
  before.press(key::Down, 10);
  EXPECT_FALSE(before.edit());

  EditorRig after;
  withHelp(after);
  after.press(key::Down, 10);
  after.press(key::F1);
  after.press(key::Esc);
  EXPECT_FALSE(after.edit());
  for (int r = 1; r <= 24; ++r) {
    if (r == 3) continue;  // the file line names each rig's own directory
    EXPECT_EQ(after.screen.rowText(r), before.screen.rowText(r)) << "row " << r;
    EXPECT_EQ(after.screen.rowAttrs(r), before.screen.rowAttrs(r)) << "row " << r;
  }
  // Only the key states are compared on the bottom row, as the time and date follow from column
  // 55.
  EXPECT_EQ(after.at(25, 1, 54), before.at(25, 1, 54));
  EXPECT_EQ(after.screen.cursorRow(), 15);
  EXPECT_EQ(after.screen.cursorCol(), 38);

  // Inside the port table F1 shows page 11 too.
  EditorRig ports;
  withHelp(ports);
  ports.press(key::Down, 10);
  // Opens the table first, so F1 is pressed at COM3's base and not at the question of field 11.
  ports.type("Y\r");
  ports.press(key::F1);
  EXPECT_FALSE(ports.edit());
  EXPECT_EQ(ports.at(3, 5, 18), "Help for field 11 ");
}

}  // namespace
}  // namespace door::maintenance

// "novradex /L" on a real terminal, editing a NOVRADEX.CNF written by hand
// with values longer than their fields, outside the editor's ranges or
// holding control bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "door/maintenance/config_editor.h"
#include "door/maintenance/editor_pane_test_support.h"
#include "door/session/config_file.h"
#include "platform/files.h"
#include "testing/built_programs.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

// The form shows 40 characters of the name, so the screen ends at "Message Ex" and the other 33
// characters must survive in memory unseen.
const std::string kName = "The Night Owl's Roost BBS and Message Exchange of the Lower East Side NYC";  // 73
const std::string kListDir = "/srv/bbs/doors/novradex/lists/of/the/current/month/";
// 47 characters with no slash at the end, so an editor that completed the path while merely
// passing over the field would change the saved bytes.
const std::string kDownloadDir = "/srv/bbs/files/download/area/for/novra/archives";

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// Every line as the editor writes it, so that a save changes no byte when
// no value has been changed.
std::string handEdited() {
  // 27 lines in file order: thirteen settings, a base and an interrupt for each of COM3 to COM8,
  // an empty line and a last number. "3E8" and "02E8XYZ" are bases that a careless save would
  // rewrite as the four digits the form shows.
  return crlf({"12", kName, "25", "1", kListDir, "5", "123456", kDownloadDir, "7", "", "OLD.SYS", "9", "ABCDEFG",
               "3E8", "123", "02E8XYZ", "-4", "0000", "0", "0000", "0", "0000", "0", "0000", "0", "", "2"});
}

// Code points of a pane row (the frame is drawn in UTF-8).
std::size_t columns(const std::string& row) {
  std::size_t n = 0;
  for (unsigned char c : row) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The ASSERT in here returns from this helper only, not from the calling test. SCOPED_TRACE adds
// the moment of the check to each failure message.
void expectFrameIntact(novra_testing::TmuxPane& pane, const char* when) {
  SCOPED_TRACE(when);
  const auto rows = pane.rows();
  ASSERT_GE(rows.size(), 24u);
  // Indexes 1 to 23 are screen rows 2 to 24. The top and bottom rows are left out because they
  // hold corners and not the side bars looked for here.
  for (std::size_t r = 1; r < 24; ++r) {
    EXPECT_EQ(columns(rows[r]), 80u) << "row " << r + 1 << ": " << rows[r];
    EXPECT_TRUE(rows[r].starts_with("\u2551") && rows[r].ends_with("\u2551")) << "row " << r + 1 << ": " << rows[r];
  }
}

TEST(ConfigEditorProgram, HandEditedValuesStayInTheirFieldsAndSurviveBeingPassedOver) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory
  work.write("NOVRADEX.CNF", handEdited());

  novra_testing::TmuxPane pane(80, 25, {work.file("novradex"), "/L"}, work.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  ASSERT_TRUE(pane.waitForCursor(5, 38));
  expectFrameIntact(pane, "the form as drawn");
  EXPECT_EQ(pane.row(5).substr(0, 42), "\u2551 BBS software (door file) type    : 12 ");
  EXPECT_EQ(pane.row(6), "\u2551 Name of this system              : " + kName.substr(0, 40) + "  \u2551");
  EXPECT_EQ(pane.row(11).substr(0, 45), "\u2551 Security needed to (D)ownload    : 123456");

  // Enter over every field; End first shows where the field ends.
  const int width[] = {1, 40, 2, 1, 40, 1, 5, 40, 1, 1, 1, 3, 1};
  for (int field = 1; field <= 13; ++field) {
    SCOPED_TRACE("field " + std::to_string(field));
    const int row = field + 4;
    ASSERT_TRUE(pane.waitForCursor(row, 38));
    pane.press("End");
    EXPECT_TRUE(pane.waitForCursor(row, 38 + width[field - 1] - 1)) << pane.cursor().second;
    if (field == 11) {
      // The port table, each base and interrupt passed over, then left.
      pane.type("Y");
      pane.press("Enter");
      for (int port = 3; port <= 8; ++port) {
        SCOPED_TRACE("COM" + std::to_string(port));
        ASSERT_TRUE(pane.waitForCursor(port + 13, 64));
        pane.press("End");
        EXPECT_TRUE(pane.waitForCursor(port + 13, 67));
        pane.press("Enter");
        ASSERT_TRUE(pane.waitForCursor(port + 13, 74));
        pane.press("End");
        EXPECT_TRUE(pane.waitForCursor(port + 13, 75));
        pane.press("Enter");
      }
      ASSERT_TRUE(pane.waitForCursor(16, 64));
      expectFrameIntact(pane, "the port table");
      EXPECT_TRUE(pane.row(16).ends_with("\u2551 COM3 Base: 03E8 IRQ: 123\u2551  \u2551")) << pane.row(16);
      EXPECT_TRUE(pane.row(17).ends_with("\u2551 COM4 Base: 02E8 IRQ: -4 \u2551  \u2551")) << pane.row(17);
      pane.press("Escape");
      ASSERT_TRUE(pane.waitForCursor(15, 38));
    }
    pane.press("Enter");
  }
  ASSERT_TRUE(pane.waitForCursor(5, 38));
  expectFrameIntact(pane, "after every field");
  EXPECT_EQ(pane.row(5).substr(0, 42), "\u2551 BBS software (door file) type    : 12 ");
  ASSERT_NO_FATAL_FAILURE(door::testing::saveAndQuit(pane));

  EXPECT_EQ(work.read("NOVRADEX.CNF"), handEdited());
}

}  // namespace

namespace {

// The pick list's eighth row, DOOR32.SYS, chosen and saved.
TEST(ConfigEditorProgram, Door32IsTheEighthRowOfThePickListAndIsSaved) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory

  novra_testing::TmuxPane pane(80, 25, {work.file("novradex"), "/L"}, work.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  ASSERT_TRUE(pane.waitForCursor(5, 38));
  ASSERT_TRUE(pane.waitFor("8) door32.sys"));
  EXPECT_NE(pane.row(22).find("\u2551 7) sfdoors.dat   \u2551"), std::string::npos) << pane.row(22);
  EXPECT_NE(pane.row(23).find("\u2551 8) door32.sys    \u2551"), std::string::npos) << pane.row(23);
  EXPECT_NE(pane.row(24).find("\u2559" + std::string("\u2500") + "\u2500"), std::string::npos) << pane.row(24);
  expectFrameIntact(pane, "the pick list of eight");

  pane.type("8");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitForCursor(6, 38));
  ASSERT_TRUE(pane.waitUntilGone("door32.sys"));
  EXPECT_EQ(pane.row(24).find("\u2559"), std::string::npos) << pane.row(24);  // the list's bottom line went too
  EXPECT_EQ(pane.row(5).substr(0, 42), "\u2551 BBS software (door file) type    : 8  ");
  ASSERT_NO_FATAL_FAILURE(door::testing::saveAndQuit(pane));

  const std::string saved = work.read("NOVRADEX.CNF");
  EXPECT_EQ(saved.substr(0, 3), "8\r\n") << saved;
  EXPECT_NE(saved.find("\r\nDOOR32.SYS\r\n"), std::string::npos) << saved;
}

}  // namespace

namespace {

// A value the form cannot show whole, deleted and typed again exactly as
// it was shown, is what the sysop typed; an emptied fast search is none.
TEST(ConfigEditorProgram, AValueDeletedAndRetypedIsWhatWasTyped) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory
  door::DoorConfig hand;
  hand.systemName = kName;
  hand.downloadSecurity = 123456;
  hand.fastSearch = "ABCDEFG";
  work.write("NOVRADEX.CNF", door::formatConfig(hand));

  novra_testing::TmuxPane pane(80, 25, {work.file("novradex"), "/L"}, work.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  ASSERT_TRUE(pane.waitForCursor(5, 38));
  pane.press("Down");
  ASSERT_TRUE(pane.waitForCursor(6, 38));
  for (int i = 0; i < 40; ++i) pane.press("DC");
  ASSERT_TRUE(pane.waitUntilGone(kName.substr(0, 20)));
  pane.type(kName.substr(0, 40));
  for (int i = 0; i < 5; ++i) pane.press("Down");
  ASSERT_TRUE(pane.waitForCursor(11, 38));
  pane.type("12345");
  for (int i = 0; i < 5; ++i) pane.press("Down");
  ASSERT_TRUE(pane.waitForCursor(16, 38));
  for (int i = 0; i < 3; ++i) pane.press("DC");
  ASSERT_TRUE(pane.waitUntilGone("ABC"));
  ASSERT_NO_FATAL_FAILURE(door::testing::saveAndQuit(pane));

  const door::DoorConfig saved = door::parseConfig(work.read("NOVRADEX.CNF"));
  EXPECT_EQ(saved.systemName, kName.substr(0, 40));
  EXPECT_EQ(saved.downloadSecurity, 12345);
  EXPECT_EQ(saved.fastSearch, "");
}

// Control bytes read from the file (end-of-file marks, a lone CR) and a
// value edited until a mark ends it: the saved file reads back as the
// configuration the editor had.
TEST(ConfigEditorProgram, AFileWithControlBytesIsSavedAsItWasRead) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory
  const std::string file = crlf({"3", "Night\x1a Owl", "5", "2", "C:\\NOVRA\\\x1a\x1a", "1", "0", "\x1a", "1", "",
                                 "DOOR.SYS", "0", "NY\r02E8", "5", "0000", "0", "0000", "0", "0000", "0", "0000", "0",
                                 "0000", "0", "", "1"});
  work.write("NOVRADEX.CNF", file);
  door::DoorConfig expected = door::parseConfig(file);
  ASSERT_EQ(expected.listDirectory, "C:\\NOVRA\\\x1a");
  ASSERT_EQ(expected.comBase[0], "02E8");  // the lone CR ended line 13
  expected.systemName = "Night\x1a";
  door::maintenance::prepareForSave(expected);

  novra_testing::TmuxPane pane(80, 25, {work.file("novradex"), "/L"}, work.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  ASSERT_TRUE(pane.waitForCursor(5, 38));
  pane.press("Down");
  ASSERT_TRUE(pane.waitForCursor(6, 38));
  pane.press("End");
  ASSERT_TRUE(pane.waitForCursor(6, 48));
  for (int i = 0; i < 4; ++i) pane.press("BSpace");
  ASSERT_TRUE(pane.waitForCursor(6, 44));
  ASSERT_NO_FATAL_FAILURE(door::testing::saveAndQuit(pane));

  EXPECT_EQ(door::formatConfig(door::parseConfig(work.read("NOVRADEX.CNF"))), door::formatConfig(expected));
}


// A save on a disk that takes no more bytes (every file held at 0 bytes, as
// a full disk holds it): the editor says the save failed and NOVRADEX.CNF
// is the file it was, not an empty one.
TEST(ConfigEditorProgram, ASaveThatFailsLeavesTheFileAsItWas) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory, where the editor saves
  door::DoorConfig before;
  before.bbsType = 3;
  before.systemName = "The Old Name";
  const std::string file = door::formatConfig(before);
  work.write("NOVRADEX.CNF", file);

  novra_testing::TmuxPane pane(80, 25, {"sh", "-c", "ulimit -f 0 && exec \"$0\" /L", work.file("novradex")},
                               work.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  pane.press("Down");
  ASSERT_TRUE(pane.waitForCursor(6, 38));
  pane.type("A New Name");
  pane.press("Escape");
  ASSERT_TRUE(pane.waitFor("Save changes Y/N (ESC to continue editing) : Y"));
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("Not saved, the file is as it was")) << pane.text();
  ASSERT_TRUE(pane.waitFor("(3) Quit - (End NOVRADEX local maintenance)"));
  pane.type("3");
  ASSERT_TRUE(pane.waitFor("NOVRADEX Local Maintenance Completed"));

  EXPECT_EQ(work.read("NOVRADEX.CNF"), file);
  for (const auto& e : std::filesystem::directory_iterator(work.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with(".novradex-")) << e.path();
}

}  // namespace

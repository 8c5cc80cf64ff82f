#include "door/list/search_commands.h"

#include <gtest/gtest.h>

#include "door/io/text_file_screens.h"
#include "door/list/list_fixture.h"
#include "door/list/list_session_fixture.h"
#include "door/list/list_startup.h"
#include "platform/files.h"
#include "testing/vt_screen.h"

namespace door {
namespace {

using testing::countOf;
using testing::ListSession;

const std::string kAreaQuestion = "(H)elp, Enter Area Code, (Enter)=none? ";
const std::string kStateQuestion = "(H)elp, Enter a 2 Letter State Code, (Enter)=none? ";
const std::string kScopeQuestion = "Enter an area code, a state, or (E) for entire list, (Enter)=none? ";
const std::string kMore = "(60 min. left) (H)elp, More? ";

class SearchSession : public ::testing::Test {
 protected:
  SearchSession() { t.config.downloadDirectory = "NONE"; }
  void useList(const std::string& bytes) { t.writeList("NOVRA123.LST", bytes); }
  ListSession t;
  platform::ScriptedCaller& caller() { return t.f.caller; }
  const std::string& sent() const { return t.sent(); }
  bool said(const std::string& text) const { return sent().find(text) != std::string::npos; }
  // The caller's screen as it stood when `marker` had just been sent (its n-th time).
  std::unique_ptr<novra_testing::VtScreen> screenAt(const std::string& marker, int nth = 1) {
    std::size_t at = std::string::npos, from = 0;
    for (int i = 0; i < nth; ++i) {
      at = sent().find(marker, from);
      if (at == std::string::npos) break;
      from = at + 1;
    }
    // A BBS caller's terminal homes the cursor when it clears the screen
    // (ESC [2J as ANSI.SYS does it, or a form feed); the emulator only clears.
    std::string bytes = sent().substr(0, at == std::string::npos ? sent().size() : at + marker.size());
    std::string fed;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\f') {
        fed += "\x1b[2J\x1b[H";
      } else if (bytes.compare(i, 4, "\x1b[2J") == 0) {
        fed += "\x1b[2J\x1b[H";
        i += 3;
      } else {
        fed += bytes[i];
      }
    }
    auto vt = std::make_unique<novra_testing::VtScreen>(25, 80);
    vt->feedCp437(fed);
    return vt;
  }
};

TEST_F(SearchSession, AreaSearchShowsItsGroupThenTheCentredCountAndAsksAgain) {
  useList(fixture::smallList());
  caller().when("Command? ", "A\r").when(kAreaQuestion, "212\r").when(kAreaQuestion, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Searching for boards in 212"));
  for (const char* phone : {"212-555-0001", "212-555-0002", "212-555-0003", "212-555-0004"})
    EXPECT_EQ(countOf(sent(), phone), 1) << phone;
  EXPECT_FALSE(said("212-555-0099"));  // a later group of the same code: the search has stopped
  EXPECT_FALSE(said("199-555-0000"));
  EXPECT_TRUE(said("\r\n" + std::string(27, ' ') + "(4 listings found in 212)\r\n"));
  // The 95-character listing is cut to 79.
  const std::string longLine = fixture::smallList().substr(fixture::smallList().find("212-555-0004"), 95);
  EXPECT_TRUE(said(longLine.substr(0, 79) + "\r\n"));
  EXPECT_EQ(countOf(sent(), kAreaQuestion), 2);
}

TEST_F(SearchSession, AreaQuestionRefusesBadCodesAndTakesHelp) {
  useList(fixture::smallList());
  caller().when("Command? ", "A\r");
  for (const char* bad : {"200", "920", "211", "220", "100", "2O5"}) caller().when(kAreaQuestion, std::string(bad) + "\r");
  caller().when(kAreaQuestion, "h\r").when(kAreaQuestion, "800\r").when(kAreaQuestion, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(countOf(sent(), "Invalid area code..."), 6);
  EXPECT_TRUE(said("Error: " + t.f.door->programDirectory + "AREA"));
  EXPECT_TRUE(said("Searching for boards in 800"));
  EXPECT_TRUE(said(std::string(26, ' ') + "(No listings found in 800)"));
}

TEST_F(SearchSession, HelpShowsTheCodeFilesBeforeAskingAgain) {
  installTextScreenHooks(t.f.door->hooks);
  t.f.writeDoorFile("AREA", "Area codes: 212 is New York City\r\n");
  t.f.writeDoorFile("BRAND.HLP", "Brands: R is RBBS\r\n");
  t.f.writeDoorFile("MENU", "The menu\r\n");
  useList(fixture::smallList());
  caller()
      .when("Command? ", "A\r")
      .when(kAreaQuestion, "H\r")
      .when(kAreaQuestion, "\r")
      .when("Command? ", "B\r")
      .when("Brand of BBS Software to search for, (Enter)=none? ", "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_LT(sent().find("Area codes: 212 is New York City"), sent().rfind(kAreaQuestion));
  EXPECT_LT(sent().find("Brands: R is RBBS"), sent().find("Brand of BBS Software"));
  EXPECT_FALSE(said("Error: "));
}

TEST_F(SearchSession, TypedAheadArgumentsAnswerTheFirstQuestion) {
  useList(fixture::smallList());
  caller()
      .when("Command? ", "A;212\r")
      .when(kAreaQuestion, "\r")
      .when("Command? ", "S NEW\r")
      .when(kStateQuestion, "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_LT(sent().find("Searching for boards in 212"), sent().find(kAreaQuestion));
  EXPECT_TRUE(said("Searching for boards in NE"));
  EXPECT_LT(sent().find("Searching for boards in NE"), sent().find(kStateQuestion));
  EXPECT_TRUE(said("(No listings found in NE)"));
}

TEST_F(SearchSession, ModemSearchWithItsScopeTypedAhead) {
  useList(fixture::smallList());
  caller()
      .when("Command? ", "M X 212\r")
      .when("Press (Enter) to continue", "\r")
      .when("Model of 9600+ modem to search for, (Enter)=none? ", "1\r")
      .when("Model of 9600+ modem to search for, (Enter)=none? ", "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_LT(sent().find("(2 type X 9600+ modems found in 212)"), sent().find("Model of 9600+"));
  EXPECT_FALSE(said("You may search for"));
  EXPECT_EQ(countOf(sent(), "Invalid modem code..."), 1);
  EXPECT_TRUE(said("Error: " + t.f.door->programDirectory + "MODEM"));
}

TEST_F(SearchSession, TextSearchOfTheEntireListCentresItsCount) {
  useList(testing::listOf(10, "617", "MA", 7, "Boston"));
  caller()
      .when("Command? ", "T\r")
      .when("Text to search for (20 characters max), (Enter)=none? ", "boston\r")
      .when(kScopeQuestion, "e\r")
      .when("Text to search for", "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("You may search for BOSTON in an area code, state, or entire list."));
  EXPECT_TRUE(said("Searching for BOSTON"));
  EXPECT_TRUE(said("\r\n" + std::string(24, ' ') + "(7 listings with BOSTON found)\r\n"));
}

TEST_F(SearchSession, EnterAloneAtTheTextOrScopeQuestionReturnsToTheMenu) {
  useList(fixture::smallList());
  caller()
      .when("Command? ", "T\r")
      .when("Text to search for", "\r")
      .when("Command? ", "T\r")
      .when("Text to search for", "BOSTON\r")
      .when(kScopeQuestion, "X\r")
      .when(kScopeQuestion, "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(countOf(sent(), "Invalid area or state code entered..."), 1);
  EXPECT_FALSE(said("Searching for"));
  EXPECT_EQ(countOf(sent(), "Command? "), 3);
}

TEST_F(SearchSession, NAtMoreStopsTheSearchWithoutItsMessage) {
  useList(testing::listOf(30, "212", "NY"));
  caller().when("Command? ", "A\r").when(kAreaQuestion, "212\r").when(kMore, "n\r").when(kAreaQuestion, "\r").when(
      "Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("212-555-1019"));  // 20 listings under the 3-line header
  EXPECT_FALSE(said("212-555-1020"));
  EXPECT_FALSE(said("listings found"));
  EXPECT_EQ(countOf(sent(), kAreaQuestion), 2);
}

TEST_F(SearchSession, NonStopLastsForOneDisplayOnly) {
  // Non-stop reading lasts through the command's next question, whose
  // printed line swallows a key typed before it: the caller answers once
  // the input field is drawn.
  t.graphics = true;
  useList(testing::listOf(30, "212", "NY"));
  caller()
      .when("Command? ", "A\r")
      .when(kAreaQuestion, "212\r")
      .when(kMore, "ns\r")
      .when(kAreaQuestion, "")
      .when("(   )\x1b[4D", "\r")
      .when("Command? ", "A;212\r")
      .when(kMore, "n\r")
      .when(kAreaQuestion, "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(countOf(sent(), "(30 listings found in 212)"), 1);
  EXPECT_EQ(countOf(sent(), kMore), 2);
  EXPECT_FALSE(t.f.door->session.nonStop);
}

TEST_F(SearchSession, SeparatorsOfTypeThreeGiveTenListingsAPage) {
  t.config.separatorType = 3;
  useList(testing::listOf(25, "212", "NY"));
  caller().when("Command? ", "A\r").when(kAreaQuestion, "212\r").when(kMore, "n\r").when(kAreaQuestion, "\r").when(
      "Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  auto vt = screenAt(kMore);
  EXPECT_EQ(vt->rowTrimmed(2), "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES");
  EXPECT_EQ(vt->rowCp437(3).substr(0, 79), std::string(79, '\xCD'));
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(vt->rowTrimmed(4 + 2 * i).substr(0, 12), "212-555-" + std::to_string(1000 + i)) << i;
    EXPECT_EQ(vt->rowCp437(5 + 2 * i).substr(0, 79), std::string(79, '\xCD')) << i;
  }
  EXPECT_EQ(vt->rowTrimmed(24), "(60 min. left) (H)elp, More?");
}

TEST_F(SearchSession, AnAnsiPageKeepsTheHeaderAndColoursTheListing) {
  t.graphics = true;
  useList(testing::listOf(25, "212", "NY"));
  caller().when("Command? ", "A\r").when(kAreaQuestion, "212\r").when(kMore, "\r").when(kAreaQuestion, "\r").when(
      "Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::size_t more = sent().find(kMore);
  ASSERT_NE(more, std::string::npos);
  const std::string after = sent().substr(more);
  EXPECT_NE(after.find("\x1b[24;1H\x1b[K"), std::string::npos);
  EXPECT_NE(after.find("\x1b[4;1H\x1b[K"), std::string::npos);
  EXPECT_EQ(after.find('\f'), std::string::npos);
  auto vt = screenAt("212-555-1021");
  EXPECT_EQ(vt->rowTrimmed(2).substr(0, 5), "PHONE");
  EXPECT_EQ(vt->rowTrimmed(4).substr(0, 12), "212-555-1020");
  EXPECT_EQ(vt->pcAttr(4, 1), 11);   // phone bright cyan
  EXPECT_EQ(vt->pcAttr(4, 14), 14);  // state yellow
  EXPECT_EQ(vt->pcAttr(4, 30), 10);  // sysop bright green
  EXPECT_EQ(vt->pcAttr(4, 46), 6);   // T/S brown
  EXPECT_EQ(vt->pcAttr(4, 58), 12);  // mark bright red
}

TEST_F(SearchSession, WithoutAnsiEveryPageStartsWithAFormFeedAndTheFullHeader) {
  useList(testing::listOf(25, "212", "NY"));
  caller().when("Command? ", "A\r").when(kAreaQuestion, "212\r").when(kMore, "\r").when(kAreaQuestion, "\r").when(
      "Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string after = sent().substr(sent().find(kMore));
  EXPECT_EQ(after.find("\x1b["), std::string::npos);
  const std::size_t ff = after.find("\f\nPHONE        STATE");
  ASSERT_NE(ff, std::string::npos);
  EXPECT_LT(ff, after.find("212-555-1020"));
}

TEST_F(SearchSession, HelpAtMoreRedrawsTheFullHeader) {
  t.graphics = true;
  useList(testing::listOf(25, "212", "NY"));
  caller()
      .when("Command? ", "A\r")
      .when(kAreaQuestion, "212\r")
      .when(kMore, "h\r")
      .when(kMore, "\r")
      .when(kAreaQuestion, "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string after = sent().substr(sent().find("(NS) continue reading"));
  EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(after.find("\x1b[24;1H"), std::string::npos);
}

// The list goes away in the middle of the call (a transfer's script took
// it): every search says so with the file error message, which is logged
// once; when the list is back, the searches find it again.
TEST_F(SearchSession, AListThatIsGoneIsReportedNeverSearched) {
  useList(fixture::smallList());
  const std::string path = t.listDir() + "NOVRA123.LST";
  constexpr std::size_t kTakeTheList = 15;  // R, standing in for a transfer here
  t.f.door->hooks.commands[kTakeTheList] = [&](Door&) {
    closeList(t.state);
    if (platform::fileExists(path)) {
      platform::renameFile(path, path + ".AWAY");
    } else {
      platform::renameFile(path + ".AWAY", path);
    }
  };
  const std::string error = "Error: " + path + " (File not found)";
  caller()
      .when("Command? ", "R\r")
      .when("Command? ", "A 212\r")
      .when("Press (Enter) to continue", "\r")
      .when("Command? ", "F\r")
      .when("Press (Enter) to continue", "\r")
      .when("Command? ", "R\r")
      .when("Command? ", "A 212\r")
      .when(kAreaQuestion, "\r")
      .when("Command? ", "Q\r");
  t.config.fastSearch = "212";
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(countOf(sent(), "\r\n" + error + "\r\n\r\nPress (Enter) to continue"), 2) << sent();
  EXPECT_FALSE(said("(No listings found"));
  EXPECT_TRUE(said("(4 listings found in 212)"));
  const std::string log = t.f.dir.read("NOVRADEX.LOG");
  EXPECT_EQ(countOf(log, error), 1) << log;
}

TEST_F(SearchSession, FastSearchRunsOnceAndPauses) {
  t.config.fastSearch = "NY";
  useList(fixture::smallList());
  caller().when("Command? ", "F\r").when("Press (Enter) to continue", "\r").when("Command? ", "F\r");
  caller().when("Press (Enter) to continue", "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(countOf(sent(), "Searching for boards in NY"), 2);
  EXPECT_FALSE(said(kStateQuestion));
  EXPECT_EQ(countOf(sent(), "(6 listings found in NY)"), 2);
}

TEST_F(SearchSession, FastSearchNotConfigured) {
  useList(fixture::smallList());
  caller().when("Command? ", "F\r").when("Press (Enter) to continue", "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("\r\n\aThe (F)ast-search option has not been configured!\r\n"));
}

TEST(SearchSessionPage, ANearlyFullPagePausesBeforeTheClosingMessage) {
  // Under the 3-line header, 18 or 19 listings leave 21 or 22 lines counted:
  // the blank line and the count would cross into a More? prompt.
  for (int n : {17, 18, 19}) {
    ListSession t;
    t.config.downloadDirectory = "NONE";
    t.writeList("NOVRA123.LST", testing::listOf(n, "212", "NY"));
    t.f.caller.when("Command? ", "A\r").when(kAreaQuestion, "212\r");
    if (n == 18 || n == 19) t.f.caller.when("Press (Enter) to continue", "\r");
    t.f.caller.when(kAreaQuestion, "\r").when("Command? ", "Q\r");
    EXPECT_EQ(t.run(), 0) << n;
    const std::string count = "(" + std::to_string(n) + " listings found in 212)";
    const std::size_t pause = t.sent().find("Press (Enter) to continue");
    EXPECT_EQ(pause != std::string::npos, n == 18 || n == 19) << n;
    if (pause != std::string::npos) {
      EXPECT_LT(pause, t.sent().find(count)) << n;
    }
    EXPECT_EQ(countOf(t.sent(), count), 1) << n;
    EXPECT_EQ(countOf(t.sent(), "More?"), 0) << n;
  }
}

// The same on the pages of a taller and a shorter screen (its rows told by
// the line, as a telnet client tells them): the pause comes when the
// listings leave the page's last two lines.
TEST(SearchSessionPage, ANearlyFullPageOfTheCallersScreenPausesBeforeTheClosingMessage) {
  for (int rows : {50, 20}) {
    const int page = rows - 2;
    for (int n : {page - 6, page - 5, page - 4}) {
      const bool pauses = n != page - 6;
      ListSession t;
      t.config.downloadDirectory = "NONE";
      t.writeList("NOVRA123.LST", testing::listOf(n, "212", "NY"));
      t.f.caller.reportRows(rows);
      t.f.caller.when("Command? ", "A\r").when(kAreaQuestion, "212\r");
      if (pauses) t.f.caller.when("Press (Enter) to continue", "\r");
      t.f.caller.when(kAreaQuestion, "\r").when("Command? ", "Q\r");
      EXPECT_EQ(t.run(), 0) << rows << " " << n;
      const std::string count = "(" + std::to_string(n) + " listings found in 212)";
      const std::size_t pause = t.sent().find("Press (Enter) to continue");
      EXPECT_EQ(pause != std::string::npos, pauses) << rows << " " << n;
      if (pause != std::string::npos) {
        EXPECT_LT(pause, t.sent().find(count)) << rows << " " << n;
      }
      EXPECT_EQ(countOf(t.sent(), count), 1) << rows << " " << n;
      EXPECT_EQ(countOf(t.sent(), "More?"), 0) << rows << " " << n;
    }
  }
}

// A command handed over at start-up (PCBoard's first command).
void handOver(ListSession& t, const std::string& command) {
  auto discovery = t.f.door->hooks.listDiscovery;
  t.f.door->hooks.listDiscovery = [discovery, command](Door& d) {
    discovery(d);
    d.session.stackedCommand = command;
  };
}

TEST_F(SearchSession, AHandedOverSearchRunsOncePausesAndEndsTheCall) {
  useList(fixture::smallList());
  handOver(t, "212");
  caller().when("Press (Enter) to continue", "\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("(4 listings found in 212)"));
  EXPECT_FALSE(said(kAreaQuestion));
  EXPECT_FALSE(said("Command? "));
  EXPECT_TRUE(said(t.f.door->texts.closingNotice));
}

TEST_F(SearchSession, ARefusedHandedOverAnswerTurnsIntoTheNormalLoop) {
  useList(fixture::smallList());
  handOver(t, "200");
  caller().when(kAreaQuestion, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Invalid area code..."));
  EXPECT_LT(sent().find("Invalid area code..."), sent().find(kAreaQuestion));
  EXPECT_TRUE(said("Command? "));
}

TEST(ClosingMessage, PhrasesAndCentring) {
  SearchRequest r;
  r.scope = SearchScope::EntireList;
  r.filter = SearchFilter::Text;
  r.filterValue = "BOSTON";
  EXPECT_EQ(closingMessage(r, 7), "(7 listings with BOSTON found)");
  EXPECT_EQ(centred(closingMessage(r, 7)), std::string(24, ' ') + "(7 listings with BOSTON found)");
  r.filter = SearchFilter::NewChanged;
  EXPECT_EQ(closingMessage(r, 0), "(No new/changed listings found)");
  r.scope = SearchScope::State;
  r.key = "NY";
  r.filter = SearchFilter::Brand;
  r.filterValue = "R";
  EXPECT_EQ(closingMessage(r, 12), "(12 brand R listings found in NY)");
  r.filter = SearchFilter::Modem;
  EXPECT_EQ(closingMessage(r, 0), "(No type R 9600+ modems found in NY)");
}

}  // namespace
}  // namespace door

// The D command over whole door sessions: the file menu, the protocol
// menu, the archive view and a transfer whose script is a stand-in.
#include <cstdio>

#include <gtest/gtest.h>

#include "door/download/archive_lookup.h"
#include "door/download/archive_testkit.h"
#include "door/download/download_hooks.h"
#include "door/list/list_fixture.h"
#include "door/list/list_session_fixture.h"
#include "door/session/config_file.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace door {
namespace {

using testing::countOf;
using testing::ListSession;

const std::string kProtocolPrompt = "Select protocol, (V)erify, (Enter)=(N)? ";
const std::string kPause = "Press (Enter) to continue";

// A ZIP member with its stored data, at 13:45 on 12-20-1992, claiming three
// times the data's size as its length (the scan reads nothing else).
std::string zipMember(const std::string& name, const std::string& data, std::uint16_t method = 0) {
  testkit::CraftedMember m;
  m.name = name;
  m.data = data;
  m.method = method;
  m.compressedSize = static_cast<std::uint32_t>(data.size());
  m.uncompressedSize = static_cast<std::uint32_t>(data.size() * 3);
  m.dosTime = static_cast<std::uint16_t>((13u << 11) | (45u << 5));
  m.dosDate = static_cast<std::uint16_t>(((1992u - 1980u) << 9) | (12u << 5) | 20u);
  return testkit::craftedZipMember(m);
}

// A session with a list, a list archive in the download directory, the
// protocol table, a stand-in SEND.BAT and DSZLOG set.
struct Rig {
  Rig() {
    t.writeList("NOVRA123.LST", fixture::smallList());
    writeArchive("NOVRA124.ZIP", zipMember("README.TXT", std::string(100, 'r')) +
                                     zipMember("A.TXT", std::string(20, 'a'), 8) + "PK\x01\x02");
    t.f.writeDoorFile("PROTOCOL.DAT", "X,N,Xmodem,T\r\nZ,N,Zmodem,B\r\nH,Y,HS/Link,T\r\n");
    t.f.writeDoorFile("SEND.BAT", "# stand-in\n");
    t.f.env.vars["DSZLOG"] = t.f.dir.path() + "/dsz.log";
    state = installDownloadHooks(*t.f.door, t.state);
  }
  void writeArchive(const std::string& name, const std::string& bytes, const std::string& stamp = "2026-12-01 09:00") {
    testkit::writeFile(t.downloadDir(), name, bytes, stamp);
  }
  // The transfer program's result line, written when the script runs.
  void transferResult(const std::string& line) {
    t.f.commands.action = [this, line](const platform::FakeCommandRunner::Call&) {
      platform::writeWholeFile(t.f.env.vars["DSZLOG"], line);
    };
  }
  bool said(const std::string& text) const { return t.sent().find(text) != std::string::npos; }
  std::string doorLog() { return testkit::readFile(t.f.dir.path() + "/NOVRADEX.LOG"); }

  ListSession t;
  std::shared_ptr<DownloadState> state;
};

class DownloadSession : public ::testing::Test, public Rig {};

TEST_F(DownloadSession, ListArchiveAloneGoesStraightToTheProtocolsAndATransferIsLogged) {
  transferResult("Z  46532  2400 bps  229 cps   0 errors     0 1024 NOVRA124.ZIP\r\n");
  t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "Z\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_FALSE(said("Select the file NUMBER"));
  const std::string size = std::to_string(platform::fileSize(t.downloadDir() + "NOVRA124.ZIP"));
  EXPECT_TRUE(said("(File: NOVRA124.ZIP)  (Size: " + size + " Bytes)  (Date: 12-01-2026)\r\n"));
  EXPECT_TRUE(said("   (X) Xmodem\r\n   (Z) Zmodem\r\n=> (N) None\r\n   (V) Verify contents of NOVRA124.ZIP\r\n"));
  EXPECT_FALSE(said("HS/Link"));  // needs an error-correcting connection
  EXPECT_TRUE(said("Download Time:  0.1 Minutes (approximate)\r\nDownload Size:  " + size +
                   " bytes\r\nProtocol Type:  Zmodem\r\nFile Selected:  NOVRA124.ZIP\r\n"
                   "Begin transfer now (CTRL X (Several times) to abort)\r\n"));
  EXPECT_TRUE(said("Transfer Successful, Jane. (Avg cps: 229)"));
  EXPECT_EQ(countOf(t.sent(), kPause), 1);

  ASSERT_EQ(t.f.commands.calls.size(), 1u);
  const auto& call = t.f.commands.calls[0];
  EXPECT_FALSE(call.shell);
  const std::vector<std::string> expected{"/bin/sh",
                                          t.f.dir.path() + "/SEND.BAT",
                                          "2400",
                                          "1",
                                          t.downloadDir() + "NOVRA124.ZIP",
                                          "Z",
                                          "03F8",
                                          "4",
                                          t.f.door->session.dteSpeed,
                                          "/dev/ttyS0"};
  EXPECT_EQ(call.argv, expected);
  // The line was let go for the transfer and opened again with the request of the start.
  EXPECT_GE(t.f.caller.closeCount(), 1);
  EXPECT_EQ(t.f.lines.requests.size(), 1u);
  EXPECT_TRUE(t.state.list.file.isOpen());

  const std::string log = doorLog();
  EXPECT_NE(log.find(std::string("JANE DOE") + std::string(24, ' ') + " Downloaded NOVRA124.ZIP (12-20-2026 "),
            std::string::npos)
      << log;
}

TEST_F(DownloadSession, AFileNameWithShellCharactersReachesTheScriptAsOneArgument) {
  platform::deleteFile(t.downloadDir() + "NOVRA124.ZIP");
  const std::string name = "NOVRA 1;$(touch x)`id`.ZIP";
  writeArchive(name, zipMember("README.TXT", "r"));
  t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "Z\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  ASSERT_EQ(t.f.commands.calls.size(), 1u);
  EXPECT_FALSE(t.f.commands.calls[0].shell);
  ASSERT_EQ(t.f.commands.calls[0].argv.size(), 10u);
  EXPECT_EQ(t.f.commands.calls[0].argv[4], t.downloadDir() + name);
}

TEST_F(DownloadSession, AnErrorResultIsAnAbortAndACarrierLossEndsTheCall) {
  transferResult("E  46532  2400 bps  229 cps   3 errors\r\n");
  t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "X\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Transfer Aborted..."));
  EXPECT_NE(doorLog().find(" Aborted -- NOVRA124.ZIP (12-20-2026"), std::string::npos);

  Rig again;
  again.transferResult("L  46532  2400 bps  229 cps   0 errors\r\n");
  again.t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "Z\r");
  EXPECT_EQ(again.t.run(), 0);
  EXPECT_FALSE(again.said("Transfer Aborted..."));
  const std::string log = again.doorLog();
  EXPECT_NE(log.find(" Aborted -- NOVRA124.ZIP"), std::string::npos);
  EXPECT_NE(log.find(" Dropped Carrier "), std::string::npos);
}

TEST_F(DownloadSession, NoResultFileCountsAsAbortedAndWithoutDszlogNothingIsSaidOrLogged) {
  t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "Z\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Transfer Aborted..."));

  Rig quiet;
  quiet.t.f.env.vars.erase("DSZLOG");
  quiet.t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "Z\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(quiet.t.run(), 0);
  EXPECT_EQ(quiet.t.f.commands.calls.size(), 1u);
  EXPECT_FALSE(quiet.said("Transfer "));
  EXPECT_EQ(quiet.doorLog(), "");
}

TEST_F(DownloadSession, VerifyShowsTheMembersAndTotalsThenAsks) {
  t.f.caller.when("Command? ", "D\r")
      .when(kProtocolPrompt, "V\r")
      .when(" (Enter)=Yes? ", "\r")
      .when(kProtocolPrompt, "v\r")
      .when(" (Enter)=Yes? ", "N\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string bar(1, '\xC4');
  auto bars = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += bar;
    return s;
  };
  EXPECT_TRUE(said(" Length   Method    Size     Date    Time    File Name\r\n"));
  EXPECT_TRUE(said(" " + bars(6) + "  " + bars(8) + "  " + bars(6) + "  " + bars(8) + "  " + bars(5) + "  " +
                   bars(12) + "\r\n"));
  EXPECT_TRUE(said("    300   Stored      100  12-20-92  13:45    README.TXT\r\n"));
  EXPECT_TRUE(said("     60  Unknown       20  12-20-92  13:45         A.TXT\r\n"));
  EXPECT_TRUE(said(" " + bars(6) + std::string(12, ' ') + bars(6) + std::string(19, ' ') + bars(12) + "\r\n"));
  EXPECT_TRUE(said("    360" + std::string(11, ' ') + "    120" + std::string(19, ' ') + "2\r\n"));
  EXPECT_TRUE(said("Do you want to download NOVRA124.ZIP (Enter)=Yes? "));
  EXPECT_EQ(countOf(t.sent(), kProtocolPrompt), 2);
  EXPECT_EQ(countOf(t.sent(), kPause), 0);  // declined: no closing pause
  EXPECT_TRUE(t.f.commands.calls.empty());
}

TEST_F(DownloadSession, AnUnreadableArchiveSaysSoInTheViewAndIsStillOffered) {
  writeArchive("NOVRA124.ZIP", "not a zip at all");
  t.f.caller.when("Command? ", "D\r")
      .when(kProtocolPrompt, "V\r")
      .when(" (Enter)=Yes? ", "\r")
      .when(kProtocolPrompt, "N\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Error reading NOVRA124.ZIP\r\n"));
  EXPECT_FALSE(said(" Length   Method"));
  EXPECT_EQ(countOf(t.sent(), kPause), 0);
}

TEST_F(DownloadSession, WithTheSearcherTheCallerChoosesAFileAndEnterLeavesWithoutAPause) {
  writeArchive(searcherBaseName() + "ZIP", std::string(6900, 's'), "2026-11-30 08:00");
  const std::string kChoose = "Select the file NUMBER to download (Enter)=none? ";
  t.f.caller.when("Command? ", "D\r")
      .when(kChoose, "13\r")
      .when(kChoose, "2\r")
      .when("Select protocol, (Enter)=(N)? ", "\r")
      .when("Command? ", "D\r")
      .when(kChoose, "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string size = std::to_string(platform::fileSize(t.downloadDir() + "NOVRA124.ZIP"));
  std::string list = "(1) NOVRA124.ZIP  ";
  list += std::string(6 - size.size(), ' ') + size + "   12-01-2026   The Halvik National NOVRA Listings\r\n";
  EXPECT_TRUE(said(list));
  EXPECT_TRUE(said("(2) " + searcherBaseName() + "ZIP" + "     6900   11-30-2026   Offline NOVRA List Searcher & Viewer"));
  EXPECT_EQ(countOf(t.sent(), kChoose), 3);  // "13" shows the menu again
  EXPECT_FALSE(said("(File: "));             // no information line with two files
  EXPECT_FALSE(said("(V) Verify"));          // the searcher has no view
  EXPECT_EQ(countOf(t.sent(), kPause), 0);
  EXPECT_TRUE(t.f.commands.calls.empty());
}

TEST(DownloadRefusals, MemoryTimeScriptAndProtocolTable) {
  // 80 minutes at 2400 bps against the 60 of the call.
  Rig noTime;
  noTime.writeArchive("NOVRA124.ZIP", zipMember("BIG.BIN", std::string(276000 * 4, 'b')));
  noTime.t.f.caller.when("Command? ", "D\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(noTime.t.run(), 0);
  EXPECT_TRUE(noTime.said("\r\nInsufficient time remaining to download (NOVRA124.ZIP)\r\n"));
  EXPECT_FALSE(noTime.said("Select protocol"));

  Rig noMemory;
  noMemory.state->freeMemory = [] { return std::int64_t{71999}; };
  noMemory.t.f.caller.when("Command? ", "D\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(noMemory.t.run(), 0);
  EXPECT_TRUE(noMemory.said("Not enough memory to download\r\n"));
  EXPECT_FALSE(noMemory.said("Select protocol"));

  Rig noScript;
  platform::deleteFile(noScript.t.f.dir.path() + "/SEND.BAT");
  noScript.t.f.caller.when("Command? ", "D\r").when("Command? ", "Q\r");
  EXPECT_EQ(noScript.t.run(), 0);
  EXPECT_TRUE(noScript.said("Error: " + noScript.t.f.door->programDirectory + "SEND.BAT (File not found)"));
  EXPECT_EQ(countOf(noScript.t.sent(), kPause), 0);

  Rig noTable;
  platform::deleteFile(noTable.t.f.dir.path() + "/PROTOCOL.DAT");
  noTable.t.f.caller.when("Command? ", "D\r").when("Command? ", "Q\r");
  EXPECT_EQ(noTable.t.run(), 0);
  EXPECT_TRUE(noTable.said("The (D) command is not available"));
}

// The sysop's screen while the script runs: the banner where PROTOCOL.DAT
// puts it, the status rows with it; the screen as it was afterwards.
TEST_F(DownloadSession, TheSysopsScreenDuringTheTransferAndAfter) {
  const std::string banner = "         (NOVRADEX Shell) * Protocol Transfer - Function Keys Disabled *";
  for (const char* letter : {"Z", "X"}) {
    Rig r;
    std::string before, during[4];
    r.t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, std::string(letter) + "\r").when(kPause, "\r");
    r.t.f.caller.when("Command? ", "Q\r");
    r.t.f.commands.action = [&](const platform::FakeCommandRunner::Call&) {
      platform::TextScreen& sc = r.t.f.screen;
      during[0] = sc.rowTrimmed(1);
      during[1] = sc.rowTrimmed(3);
      during[2] = sc.rowTrimmed(23);
      during[3] = sc.rowTrimmed(24);
      EXPECT_EQ(sc.cell(letter == std::string("Z") ? 23 : 3, 10).attr, 14);
      EXPECT_EQ(sc.cursorRow(), letter == std::string("Z") ? 1 : 4);
    };
    EXPECT_EQ(r.t.run(), 0);
    const bool bottom = letter == std::string("Z");
    EXPECT_EQ(during[bottom ? 2 : 1], banner) << letter;
    EXPECT_EQ(during[bottom ? 1 : 2], "") << letter;
    EXPECT_NE(during[bottom ? 3 : 0].find("JANE DOE"), std::string::npos) << letter;  // the status line
    // Afterwards the window shows the transfer lines again.
    EXPECT_NE(r.t.f.screenText().find("Begin transfer now (CTRL X (Several times) to abort)"), std::string::npos);
    EXPECT_EQ(r.t.f.screenText().find(banner), std::string::npos);
  }
}

// A protocol letter from the drop file is the default; one not in the
// table makes None the default for the rest of the call.
TEST(DownloadDefaults, TheCallersProtocolIsMarkedAndTakenOnEnter) {
  for (const char* letter : {"Z", "Q"}) {
    Rig r;
    r.transferResult("Z  46532  2400 bps  229 cps   0 errors\r\n");
    const std::string doorSys = door::testing::doorSysText(
        {{1, "COM1:"}, {2, "2400"}, {10, "JANE DOE"}, {15, "10"}, {19, "60"}, {20, "NG"}, {27, letter}}, 27);
    r.t.f.writeSystemFile("DOOR.SYS", doorSys);
    r.t.f.writeDoorFile("NOVRADEX.CNF", formatConfig(r.t.config));
    const std::string prompt = std::string("Select protocol, (V)erify, (Enter)=(") + (letter == std::string("Z") ? "Z" : "N") + ")? ";
    r.t.f.caller.when("Command? ", "D\r").when(prompt, "\r").when("Command? ", "D\r");
    if (letter == std::string("Z")) r.t.f.caller.when(kPause, "\r");
    r.t.f.caller.when(kProtocolPrompt, "\r").when("Command? ", "Q\r");
    EXPECT_EQ(r.t.f.start({"NOVRADEX.CNF", r.t.f.systemDir}), 0) << letter;
    if (letter == std::string("Z")) {
      EXPECT_TRUE(r.said("=> (Z) Zmodem\r\n   (N) None\r\n")) << letter;
      EXPECT_EQ(r.t.f.commands.calls.size(), 1u);
    } else {
      EXPECT_TRUE(r.said("   (Z) Zmodem\r\n=> (N) None\r\n")) << letter;
      EXPECT_TRUE(r.t.f.commands.calls.empty());
      EXPECT_EQ(r.t.f.door->session.protocolLetter, "N");
    }
  }
}

// DSZLOG is the transfer program's: a speed with control bytes is shown
// with stand-ins.
TEST_F(DownloadSession, ASpeedWithControlBytesFromDszlogIsShownNotObeyed) {
  transferResult("Z  46532  2400 bps \x1b]0; cps   0 errors     0 1024 NOVRA124.ZIP\r\n");
  t.f.caller.when("Command? ", "D\r").when(kProtocolPrompt, "Z\r").when(kPause, "\r").when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Transfer Successful, Jane. (Avg cps: .]0;)")) << t.sent();
  EXPECT_FALSE(said("\x1b]"));
}

// PROTOCOL.DAT is outside text: its control bytes reach the caller as
// stand-ins in the menu and in the prompt that offers its letter.
TEST(DownloadDefaults, AProtocolWithControlBytesIsShownNotObeyed) {
  Rig r;
  r.t.f.writeDoorFile("PROTOCOL.DAT", "\x1b,N,Qu\x1b]0;T\aick,T\r\n");
  const std::string doorSys = door::testing::doorSysText(
      {{1, "COM1:"}, {2, "2400"}, {10, "JANE DOE"}, {15, "10"}, {19, "60"}, {20, "NG"}, {27, "\x1b"}}, 27);
  r.t.f.writeSystemFile("DOOR.SYS", doorSys);
  r.t.f.writeDoorFile("NOVRADEX.CNF", formatConfig(r.t.config));
  r.t.f.caller.when("Command? ", "D\r").when("(Enter)=(.)? ", "N\r").when("Command? ", "Q\r");
  EXPECT_EQ(r.t.f.start({"NOVRADEX.CNF", r.t.f.systemDir}), 0);
  EXPECT_TRUE(r.said("=> (.) Qu.]0;T.ick\r\n   (N) None\r\n")) << r.t.sent();
  EXPECT_EQ(r.t.sent().find("\x1b]"), std::string::npos);
  EXPECT_EQ(r.t.sent().find("(\x1b)"), std::string::npos);
}

// In a local session F10 only says that chat is not available and starts
// the menu over; the D command must not take that for Enter and transfer.
TEST(DownloadLocal, ChatKeyAtTheProtocolPromptLeavesTheCommand) {
  Rig r;
  // Line 27, the protocol: Enter would mean Zmodem.
  const std::string doorSys = door::testing::doorSysText(
      {{1, "COM0:"}, {2, "2400"}, {10, "JANE DOE"}, {15, "10"}, {19, "60"}, {20, "NG"}, {27, "Z"}}, 27);
  r.t.f.writeSystemFile("DOOR.SYS", doorSys);
  r.t.f.writeDoorFile("NOVRADEX.CNF", formatConfig(r.t.config));
  r.t.f.keys.type("D\r");
  r.t.f.keys.push(platform::key::F10);
  r.t.f.keys.type("Q\r");
  EXPECT_EQ(r.t.f.start({"NOVRADEX.CNF", r.t.f.systemDir}), 0);
  EXPECT_NE(r.t.f.screenText().find("Chat is not available in local mode."), std::string::npos) << r.t.f.screenText();
  EXPECT_NE(r.t.f.screenText().find("Select protocol,"), std::string::npos);
  EXPECT_TRUE(r.t.f.commands.calls.empty());
}

// After a search, choice 3 sends its listings from the node's work
// directory; where zip leaves no archive the text itself goes.
TEST_F(DownloadSession, SearchResultsAreChoiceThreeAndGoAsTextWithoutAnArchive) {
  transferResult("Z  46532  2400 bps  229 cps   0 errors     0 1024 RESULTS.LST\r\n");
  const std::string kChoose = "Select the file NUMBER to download (Enter)=none? ";
  t.f.caller.when("Command? ", "A 212\r")
      .when("Enter Area Code, (Enter)=none? ", "\r")
      .when("Command? ", "D\r")
      .when(kChoose, "3\r")
      .when("Select protocol, (Enter)=(N)? ", "Z\r")
      .when(kPause, "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string work = t.f.door->workArea.path();  // the call's own area, by its descriptor
  const std::string file = work + "RESULTS.LST";
  const std::string size = std::to_string(platform::fileSize(file));
  // The file's own date.
  const platform::CalendarDate d = platform::fileStamp(file).value().date;
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", d.month, d.day, d.year);
  EXPECT_TRUE(said("(3) RESULTS.LST   " + std::string(6 - size.size(), ' ') + size + "   " + date +
                   "   Your search results\r\n"))
      << t.sent();
  EXPECT_FALSE(said("(2) "));  // no searcher archive, yet the menu
  EXPECT_TRUE(said("(File: RESULTS.LST)  (Size: " + size + " Bytes)  (Date: " + date + ")\r\n"));
  EXPECT_TRUE(said("File Selected:  RESULTS.LST\r\n"));
  EXPECT_FALSE(said("(V) Verify"));

  ASSERT_EQ(t.f.commands.calls.size(), 2u);
  const std::vector<std::string> zip{"zip", "-q", "-X", "-D", "RESULTS.ZIP", "RESULTS.LST"};
  EXPECT_EQ(t.f.commands.calls[0].argv, zip);
  EXPECT_EQ(t.f.commands.calls[0].options.workDir, work);
  ASSERT_GE(t.f.commands.calls[1].argv.size(), 5u);
  EXPECT_EQ(t.f.commands.calls[1].argv[4], file);

  const std::string text = testkit::readFile(file);
  EXPECT_TRUE(text.starts_with("NOVRADEX search results\r\nList:     NOVRA123.LST of 11-05-2026\r\n"
                               "Search:   (A) area code 212\r\nFound:    4 listings ")) << text;
  EXPECT_NE(text.find("\r\n\r\nPHONE        STATE  CITY"), std::string::npos);
  EXPECT_EQ(countOf(text, "\r\n212-555-000"), 4);
  EXPECT_NE(doorLog().find(" Downloaded RESULTS.LST (search results) (12-20-2026 "), std::string::npos) << doorLog();
}

}  // namespace
}  // namespace door

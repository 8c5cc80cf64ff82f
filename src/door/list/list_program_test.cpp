// The real novradex program with the month's files as an attacker or a bad
// day leaves them: a list archive made by the real zip holding links, news
// and text files that chain out of the door, information files left empty,
// a full disk, a transfer script that takes the list away. The caller is on
// an inherited socket; every wait is limited to 20 seconds so that a broken
// run cannot hang the suite.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using door::testkit::haveProgram;
using door::testkit::setStamp;

int countOf(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// A list that passes the door's test, with a preamble and a symbols section.
std::string listText(const std::string& preamble = "The National NOVRA List, this month\r\n") {
  std::string s = preamble + "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < 3; ++i)
    s += "212-555-100" + std::to_string(i) + " NY     NEW YORK Sysop Number " + std::to_string(i) +
         "  R     X  |   Board " + std::to_string(i) + "\r\n";
  return s;
}

// A door directory of its own (the built programs and screens copied in),
// the list directory lists/, the download directory dl/ and a DOOR.SYS for
// JOHN SMITH on COM1.
struct ListDoor : door::testing::BuiltDoor {
  pid_t pid = -1;
  novra_testing::LinePeer caller;

  explicit ListDoor(bool downloads = false) {
    fs::remove(dir.file("NOVRA123.LST"));  // the list directory is lists/
    door::DoorConfig c = config();
    c.listDirectory = listDir();
    if (downloads) c.downloadDirectory = dir.path() + "/dl/";
    writeConfig(c);
    dir.write("lists/.keep", "");
    dir.write("dl/.keep", "");
    writeDoorSys("pcb", "19200");
  }
  ~ListDoor() {
    if (pid > 0) finish();
    if (caller.fd >= 0) ::close(caller.fd);
  }
  std::string listDir() const { return dir.path() + "/lists/"; }

  // Starts the door; `inChild` runs in the child just before the exec.
  void start(const std::function<void()>& inChild = [] {}) {
    if (caller.fd >= 0) ::close(caller.fd);
    caller = novra_testing::LinePeer{};
    mark = 0;
    novra_testing::ChildSetup setup;
    setup.line = caller.openSocketPair();
    ASSERT_GE(setup.line, 0);
    setup.env = {"DSZLOG"};
    setup.beforeExec = inChild;
    pid = novra_testing::startChild(args(), setup);
    ::close(setup.line);
  }
  // Waits for the door to end (20 seconds at most); its exit status or -1.
  int finish() {
    const int status = novra_testing::finishChild(pid, &caller);
    pid = -1;
    return status;
  }
  // At the menu prompt: types the command and waits for the next prompt.
  bool command(const std::string& text) {
    if (!caller.waitFor("Command? ", mark)) return false;
    mark = caller.seen.size();
    caller.answer(text);
    return caller.waitFor("Command? ", mark);
  }
  // An area search typed ahead at the menu: the results, then Enter at
  // the question that follows them.
  bool areaSearch(const std::string& code) {
    if (!caller.waitFor("Command? ", mark)) return false;
    mark = caller.seen.size();
    caller.answer("A " + code);
    // The question again, with its input field drawn (the caller answered the ANSI probe).
    if (!caller.waitFor("found in " + code + ")", mark) || !caller.waitFor("(Enter)=none? (   )\x1b[4D", mark))
      return false;
    caller.pressEnter();
    return caller.waitFor("Command? ", mark);
  }
  // Quits at the menu and waits for the end.
  int quit() {
    if (caller.waitFor("Command? ", mark)) caller.answer("Q");
    return finish();
  }
  // What the caller saw since the last command was typed.
  std::string sinceCommand() const { return caller.seen.substr(std::min(mark, caller.seen.size())); }
  std::size_t mark = 0;
};

// No name of the list directory is a link or a temporary file of the door.
void expectOnlyFilesOfItsOwn(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    EXPECT_FALSE(fs::is_symlink(e.symlink_status())) << e.path();
    EXPECT_FALSE(e.path().filename().string().starts_with(".novradex-")) << e.path();
  }
}

// zip -y stores a link as a link; the door must never make it one again,
// nor show the caller what it points to.
TEST(ListProgram, LinksInTheListZipNeverReachTheCaller) {
  if (!haveProgram("zip") || !haveProgram("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  ListDoor door(true);
  const std::string secretList = listText() + "919-555-0000 NC     RALEIGH  HOST SECRET LIST R     X  |   Hidden\r\n";
  door.dir.write("host/passwd", "root:SECRET-OF-THE-HOST:0:0\r\n");
  door.dir.write("host/list", secretList);
  door.dir.write("pack/NOVRA124.TXT", "The month's text\r\n");
  const auto pack = [&](bool listIsLink) {
    fs::remove(door.dir.file("dl/NOVRA124.ZIP"));
    fs::remove(door.dir.file("pack/NOVRA124.LST"));
    fs::remove(door.dir.file("pack/NOVRA124.NWS"));
    if (listIsLink)
      fs::create_symlink(door.dir.file("host/list"), door.dir.file("pack/NOVRA124.LST"));
    else
      door.dir.write("pack/NOVRA124.LST", listText());
    fs::create_symlink(door.dir.file("host/passwd"), door.dir.file("pack/NOVRA124.NWS"));
    ASSERT_TRUE(door::testkit::makeZip(door.dir.file("pack"), door.dir.file("dl/NOVRA124.ZIP"),
                                       {"NOVRA124.LST", "NOVRA124.NWS", "NOVRA124.TXT"}, "-y"));
  };

  // The list member is a link: the door cannot take it as a list.
  pack(true);
  door.start();
  EXPECT_EQ(door.finish(), 0);
  EXPECT_NE(door.caller.seen.find("Extracting new NOVRA124.LST from NOVRA124.ZIP"), std::string::npos);
  EXPECT_EQ(door.caller.seen.find("Command? "), std::string::npos) << door.caller.seen;
  expectOnlyFilesOfItsOwn(door.listDir());
  EXPECT_NE(door.dir.read("lists/NOVRA124.LST"), secretList);

  // The list is real and the news member a link: R shows no byte of the host's file.
  fs::remove(door.dir.file("lists/NOVRA124.LST"));
  pack(false);
  door.start();
  ASSERT_TRUE(door.command("R")) << door.caller.seen;
  EXPECT_TRUE(door.areaSearch("212")) << door.caller.seen;
  EXPECT_NE(door.sinceCommand().find("(3 listings found in 212)"), std::string::npos);
  EXPECT_EQ(door.quit(), 0);
  EXPECT_EQ(door.caller.seen.find("SECRET-OF-THE-HOST"), std::string::npos) << door.caller.seen;
  expectOnlyFilesOfItsOwn(door.listDir());
  EXPECT_EQ(door.dir.read("lists/NOVRA124.TXT"), "The month's text\r\n");
  EXPECT_EQ(door.dir.read("host/passwd"), "root:SECRET-OF-THE-HOST:0:0\r\n");
}

// A full disk while the newer list comes out of the archive: the old list
// of the same name stays whole, no part of the new one takes its place.
TEST(ListProgram, AFullDiskDuringExtractionLeavesTheOldList) {
  if (!haveProgram("zip") || !haveProgram("unzip")) GTEST_SKIP() << "zip or unzip is not installed";
  ListDoor door(true);
  const std::string oldList = listText();
  door.dir.write("lists/NOVRA124.LST", oldList);
  setStamp(door.listDir() + "NOVRA124.LST", "2026-11-01 10:00");
  std::string big = listText();
  for (int i = 0; i < 400; ++i)
    big += "305-555-" + std::to_string(1000 + i) + " FL     MIAMI    Sysop   R     X  |   Board\r\n";
  door.dir.write("pack/NOVRA124.LST", big);
  setStamp(door.dir.file("pack/NOVRA124.LST"), "2026-12-01 10:00");
  ASSERT_TRUE(door::testkit::makeZip(door.dir.file("pack"), door.dir.file("dl/NOVRA124.ZIP"), {"NOVRA124.LST"}));

  door.start([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8192, RLIM_INFINITY};  // files stop growing at 8 KB, as on a full disk
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(door.finish(), 0);
  EXPECT_NE(door.caller.seen.find("Error extracting NOVRA124.LST from NOVRA124.ZIP"), std::string::npos)
      << door.caller.seen;
  EXPECT_EQ(door.dir.read("lists/NOVRA124.LST"), oldList);
  expectOnlyFilesOfItsOwn(door.listDir());
}

// Chaining lines in the month's files lead nowhere outside the door; the
// sysop's own screens chain to any path as before.
TEST(ListProgram, ChainingInTheMonthsFilesStaysInTheDoor) {
  ListDoor door;
  door.dir.write("hostroot/ETC/PASSWD", "root:SECRET-OF-THE-HOST:0:0\r\n");
  door.dir.write("SOMETHING", "OUTSIDE-THE-DOOR\r\n");
  door.dir.write("run/here/.keep", "");
  door.dir.write("sysop/EXTRA", "The sysop's extra screen\r\n");
  door.dir.write("HELP", "Help of the door\r\n%" + door.dir.file("sysop/EXTRA") + "\r\n");
  door.dir.write("lists/NOVRA123.LST", listText("The preamble\r\n%C:\\ETC\\PASSWD\r\n"));
  door.dir.write("lists/NOVRA123.NWS", "News of the month\r\n%C:\\ETC\\PASSWD\r\n");
  door.dir.write("lists/NOVRA123.TXT", "Text of the month\r\n%../../something\r\n");
  door.start([&] {
    ::setenv("NOVRADEX_DRIVE_C", door.dir.file("hostroot").c_str(), 1);
    if (::chdir(door.dir.file("run/here").c_str()) != 0) ::_exit(126);  // ../../something is the outside file
  });
  const std::string refused = "Error: C:\\ETC\\PASSWD (Drive or Path not found)";
  ASSERT_TRUE(door.command("R")) << door.caller.seen;
  EXPECT_NE(door.sinceCommand().find("News of the month\r\n" + refused), std::string::npos) << door.sinceCommand();
  ASSERT_TRUE(door.command("W"));
  EXPECT_NE(door.sinceCommand().find("Text of the month\r\nError: ../../SOMETHING (Drive or Path not found)"),
            std::string::npos)
      << door.sinceCommand();
  ASSERT_TRUE(door.command("I"));
  EXPECT_NE(door.sinceCommand().find("The preamble\r\n" + refused), std::string::npos) << door.sinceCommand();
  ASSERT_TRUE(door.command("H"));
  EXPECT_NE(door.sinceCommand().find("Help of the door\r\nThe sysop's extra screen\r\n"), std::string::npos)
      << door.sinceCommand();
  EXPECT_EQ(door.quit(), 0);
  EXPECT_EQ(door.caller.seen.find("SECRET-OF-THE-HOST"), std::string::npos);
  EXPECT_EQ(door.caller.seen.find("OUTSIDE-THE-DOOR"), std::string::npos);
  EXPECT_EQ(countOf(door.log(), refused), 2) << door.log();  // the sysop learns of it

  // Nor to the door's own files beside its screens: the log, with the name
  // of every caller, and the configuration.
  door.dir.write("lists/NOVRA123.NWS", "News of the month\r\n%novradex.log\r\n");
  door.dir.write("lists/NOVRA123.TXT", "Text of the month\r\n%NOVRADEX.CNF\r\n");
  door.start();
  ASSERT_TRUE(door.command("R")) << door.caller.seen;
  EXPECT_NE(door.sinceCommand().find("News of the month\r\nError: NOVRADEX.LOG (Drive or Path not found)"),
            std::string::npos)
      << door.sinceCommand();
  ASSERT_TRUE(door.command("W"));
  EXPECT_NE(door.sinceCommand().find("Text of the month\r\nError: NOVRADEX.CNF (Drive or Path not found)"),
            std::string::npos)
      << door.sinceCommand();
  EXPECT_EQ(door.quit(), 0);
  EXPECT_EQ(door.caller.seen.find("JOHN SMITH"), std::string::npos) << door.caller.seen;  // the log's lines
  EXPECT_EQ(door.caller.seen.find(door.listDir()), std::string::npos);  // the configuration's
}

// NOVRA.INF and NOVRA.SYM as a start on a full disk left them with an older
// door (empty, dated like the list), and a start on a full disk now.
TEST(ListProgram, InformationFilesThatDidNotComeOutWholeAreBuiltAgain) {
  ListDoor door;
  std::string preamble;
  for (int i = 1; i <= 20; ++i) preamble += "Preamble line " + std::to_string(i) + std::string(50, '.') + "\r\n";
  door.dir.write("lists/NOVRA123.LST", listText(preamble));
  setStamp(door.listDir() + "NOVRA123.LST", "2026-11-05 10:00");
  for (const char* name : {"lists/NOVRA.INF", "lists/NOVRA.SYM"}) {
    door.dir.write(name, "");
    setStamp(door.dir.file(name), "2026-11-05 00:00");
  }
  door.start();
  ASSERT_TRUE(door.command("I")) << door.caller.seen;
  EXPECT_NE(door.sinceCommand().find("Preamble line 20"), std::string::npos) << door.sinceCommand();
  EXPECT_EQ(door.quit(), 0);

  // A full disk at the build: the door says so and goes on, nothing
  // half-written stays, and the next start builds the files whole.
  fs::remove(door.dir.file("lists/NOVRA.INF"));
  door.start([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  const std::string failed = "Error: " + door.listDir() + "NOVRA.INF (Error accessing file) (57)";
  ASSERT_TRUE(door.caller.waitFor("Command? ")) << door.caller.seen;
  EXPECT_NE(door.caller.seen.find(failed), std::string::npos) << door.caller.seen;
  EXPECT_EQ(door.quit(), 0);
  EXPECT_FALSE(door.dir.exists("lists/NOVRA.INF"));
  expectOnlyFilesOfItsOwn(door.listDir());
  EXPECT_EQ(countOf(door.log(), failed), 1) << door.log();

  door.start();
  ASSERT_TRUE(door.command("I")) << door.caller.seen;
  EXPECT_NE(door.caller.seen.find("Creating this month's information files"), std::string::npos);
  EXPECT_NE(door.sinceCommand().find("Preamble line 20"), std::string::npos) << door.sinceCommand();
  EXPECT_EQ(door.quit(), 0);
}

// The sysop's SEND.BAT takes the list away: the caller learns that the list
// is not there (the file error, logged once), never "none found".
TEST(ListProgram, AListTakenByTheTransferScriptIsReportedNotSearched) {
  ListDoor door(true);
  door.dir.write("lists/NOVRA123.LST", listText());
  door.dir.write("dl/NOVRA124.ZIP", "not really an archive, but a file to send");
  door.dir.write("SEND.BAT", "rm -f '" + door.listDir() + "NOVRA123.LST'\n");
  door.start();
  ASSERT_TRUE(door.caller.waitFor("Command? ")) << door.caller.seen;
  door.mark = door.caller.seen.size();
  door.caller.answer("D");
  ASSERT_TRUE(door.caller.waitFor("(Enter)=(N)? ", door.mark)) << door.caller.seen;
  door.caller.answer("Z");
  const std::string error = "Error: " + door.listDir() + "NOVRA123.LST (File not found)";
  ASSERT_TRUE(door.caller.waitFor(error, door.mark)) << door.caller.seen.substr(door.mark);
  ASSERT_TRUE(door.command("A 212")) << door.caller.seen;
  EXPECT_NE(door.sinceCommand().find(error), std::string::npos) << door.sinceCommand();
  ASSERT_TRUE(door.command("T BOARD"));
  EXPECT_NE(door.sinceCommand().find(error), std::string::npos) << door.sinceCommand();
  EXPECT_EQ(door.quit(), 0);
  EXPECT_EQ(door.caller.seen.find("listings found"), std::string::npos) << door.caller.seen;
  EXPECT_EQ(countOf(door.log(), error), 1) << door.log();
}

// A caller who hangs up while a state search runs in non-stop mode has
// dropped the call: NOVRADEX.LOG says so, as for a hang-up anywhere else.
// The caller is in colour and every listing has a separator line after
// it, so that most of the door's writes stop at a listing rather than at
// the end of a block of the list; which of the checks finds the hang-up
// first is a race, so the call is made several times.
TEST(ListProgram, AHangUpDuringANonStopSearchIsLoggedAsADroppedCarrier) {
  ListDoor door;
  door::DoorConfig c = door.config();
  c.listDirectory = door.listDir();
  c.separatorType = 1;
  door.writeConfig(c);
  std::string list = listText();
  for (int i = 0; i < 9000; ++i)
    list += "518-555-" + std::to_string(1000 + i) + " NY     ALBANY   Sysop Number 9  R     X  |   Board\r\n";
  door.dir.write("lists/NOVRA123.LST", list);
  // Line 20 "GR": a caller in colour.
  door.dir.write("pcb/DOOR.SYS", "COM1:\r\n19200\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n"
                                 "10\r\n\r\n\r\n\r\n30\r\nGR\r\n");
  const std::string dropped = "JOHN SMITH" + std::string(22, ' ') + " Dropped Carrier ";
  constexpr int kCalls = 6;
  for (int call = 1; call <= kCalls; ++call) {
    door.start();
    ASSERT_TRUE(door.caller.waitFor("Command? ")) << door.caller.seen;
    door.mark = door.caller.seen.size();
    door.caller.answer("S NY");
    ASSERT_TRUE(door.caller.waitFor("More? ", door.mark)) << door.caller.seen.substr(door.mark);
    door.mark = door.caller.seen.size();
    door.caller.answer("NS");
    // Well into the non-stop part, with thousands of listings still to
    // come; the caller reads no more, so the door's writes back up, and
    // hangs up.
    ASSERT_TRUE(door.caller.waitUntil([&] { return countOf(door.caller.seen.substr(door.mark), "ALBANY") > 200; }))
        << door.caller.seen.substr(door.mark);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::close(door.caller.fd);
    door.caller.fd = -1;
    EXPECT_EQ(door.finish(), 0);
    ASSERT_EQ(countOf(door.log(), dropped), call) << "call " << call << "\n" << door.log();
  }
}

}  // namespace

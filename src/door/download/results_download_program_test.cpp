// The real novradex program with a caller on an inherited socket taking the
// listings of a search home: choice 3 of D sent by the shipped SEND.BAT with
// sz to rz at the caller's end, unpacked with unzip and read by the real
// loknovr; the file in the node's work directory and gone at every end.
// Waits are generous (20 seconds, the idle time-out's two minutes) so that
// a loaded machine cannot fail them.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/session/testing/built_door.h"
#include "platform/commands.h"
#include "testing/built_programs.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/sysop_terminal.h"
#include "testing/telnet_client.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using door::testkit::haveProgram;
using novra_testing::LinePeer;

// A listing of `area` laid out in the list's columns: phone, state and
// city, sysop, T/S, the new/changed mark, the name.
std::string listing(const std::string& area, int n, const std::string& state) {
  const std::string number = std::to_string(1000 + n);
  std::string line = area + "-555-" + number + " " + state + "     CITY" + std::to_string(n % 10) + "    ";
  line.resize(29, ' ');
  line += "Sysop " + number;
  line.resize(45, ' ');
  line += "R     V     *Board " + area + " number " + number;
  return line;
}

// 212 listings, then 213, then 214 with none: `count212` of the first.
std::string listWith(int count212, std::vector<std::string>& area212) {
  std::string s = "The National NOVRA List\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < count212; ++i) {
    area212.push_back(listing("212", i, "NY"));
    s += area212.back() + "\r\n";
  }
  for (int i = 0; i < 8; ++i) s += listing("213", i, "CA") + "\r\n";
  return s + "------------------------------------------------\r\nSymbols\r\n";
}

std::string withoutAnsi(const std::string& text) { return std::regex_replace(text, std::regex("\x1b\\[[0-9;]*[a-zA-Z]"), ""); }

// The listing lines of a list file, in order.
std::vector<std::string> listingsOf(const std::string& list) {
  std::vector<std::string> out;
  bool body = false;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find("\r\n", at);
    if (end == std::string::npos) end = list.size();
    const std::string line = list.substr(at, end - at);
    if (body) out.push_back(line);
    if (line.starts_with("PHONE")) body = true;
    at = end + 2;
  }
  return out;
}

// The listings the caller was shown, in order.
std::vector<std::string> shownListings(const std::string& seen) {
  std::vector<std::string> out;
  const std::string text = withoutAnsi(seen);
  // A listing starts a line, or follows the progress line it erased (CR).
  const std::regex line("(^|[\r\n])(2[0-9][0-9]-555-[0-9]{4} [^\r]*)\r");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[2].str());
  return out;
}

const std::string kAreaField = "(Enter)=none? (   )\x1b[4D";

// One caller's call of the door: its line, the door process and where the
// last command was typed.
struct Call {
  std::string doorDir;
  LinePeer caller;
  pid_t pid = -1;
  pid_t started = -1;  // the door's process id, kept after it ended
  int node = 1;
  std::size_t mark = 0;

  ~Call() {
    if (caller.fd >= 0) ::close(caller.fd);
    if (pid > 0) novra_testing::finishChild(pid);
  }
  // The call's own work area: its node's directory, then its process id.
  std::string workDir() const { return doorDir + "/WORK/NODE" + std::to_string(node) + "/" + std::to_string(started); }
  std::string resultsFile(const std::string& ext) const {
    return workDir() + "/RESULTS" + std::to_string(node) + "." + ext;
  }
  // Types at the menu prompt; false when it did not come.
  bool command(const std::string& text) {
    if (!caller.waitFor("Command? ", mark)) return false;
    mark = caller.seen.size();
    caller.answer(text);
    return true;
  }
  // An area search typed ahead, through to its closing message and the
  // question after it, then Enter back to the menu.
  bool areaSearch(const std::string& code, const std::string& closing) {
    if (!command("A " + code)) return false;
    // The question again, with its input field drawn.
    if (!caller.waitFor(closing, mark) || !caller.waitFor(kAreaField, caller.seen.find(closing, mark))) return false;
    // One Enter, sent as soon as the field is seen: the door empties its
    // input before the field leaves it, so the Enter is the answer.
    caller.send("\r");
    return caller.waitFor("Command? ", mark);
  }
  // The door's exit status once it has ended.
  int end() {
    const int status = novra_testing::finishChild(pid, &caller);
    pid = -1;
    return status;
  }
  // rz at the caller's end, receiving into in/; its exit status.
  int receive() { return novra_testing::finishChild(novra_testing::startReceiver(caller.fd, doorDir + "/in")); }
  // D, then choice 3 and Zmodem: true once the transfer begins.
  bool beginResultsTransfer() {
    if (!command("D")) return false;
    if (!caller.waitFor("Select the file NUMBER to download (Enter)=none? ", mark)) return false;
    caller.answer("3");
    if (!caller.waitFor("Select protocol, (Enter)=(N)? ", mark)) return false;
    caller.answer("Z");
    return caller.waitFor("Begin transfer now (CTRL X (Several times) to abort)\r\n", mark);
  }
};

// A door directory with the list (`count212` listings of 212 and eight of
// 213), a list archive in dl/ and a DOOR.SYS per node in pcbN/.
struct ResultsDoor : door::testing::BuiltDoor {
  std::vector<std::string> area212;

  explicit ResultsDoor(int count212 = 5, int idleMinutes = 3) {
    door::DoorConfig c = config();
    c.downloadDirectory = dir.path() + "/dl/";
    c.idleMinutes = idleMinutes;
    writeConfig(c);
    dir.write("NOVRA123.LST", listWith(count212, area212));
    dir.write("dl/NOVRA123.ZIP", "PK\x03\x04 not read by this test");
    dir.write("in/.keep", "");
  }
  // The door for a caller on node `node` with `minutes` for the call,
  // DSZLOG set, `env` added.
  void start(Call& call, int node = 1, int minutes = 30, const std::vector<std::string>& env = {}) const {
    call.doorDir = dir.path();
    call.node = node;
    const std::string systemDir = "pcb" + std::to_string(node);
    dir.write(systemDir + "/DOOR.SYS",
              "COM1:\r\n19200\r\n\r\n" + std::to_string(node) +
                  "\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n" +
                  std::to_string(minutes) + "\r\n");
    novra_testing::ChildSetup setup;
    setup.line = call.caller.openSocketPair();
    ASSERT_GE(setup.line, 0);
    setup.env = {"DSZLOG=" + dir.file("dsz" + std::to_string(node) + ".log")};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    call.pid = novra_testing::startChild({program(), dir.file("NOVRADEX.CNF"), dir.path() + "/" + systemDir}, setup);
    call.started = call.pid;
    ::close(setup.line);
  }
};

bool haveTransferTools() { return haveProgram("sz") && haveProgram("rz") && haveProgram("zip") && haveProgram("unzip"); }

const std::string kFive = "(5 listings found in 212)";

TEST(ResultsDownloadProgram, TheListingsShownComeHomeZippedAndLoknovrReadsThem) {
  if (!haveTransferTools()) GTEST_SKIP() << "lrzsz, zip or unzip is not installed";
  ResultsDoor door;
  Call call;
  door.start(call);
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  const std::vector<std::string> shown = shownListings(call.caller.seen);
  ASSERT_EQ(shown, door.area212);
  EXPECT_TRUE(fs::exists(call.resultsFile("LST")));

  ASSERT_TRUE(call.beginResultsTransfer()) << call.caller.seen.substr(call.mark);
  const std::string menu = withoutAnsi(call.caller.seen.substr(call.mark));
  const std::regex choice3("\\(3\\) RESULTS1\\.ZIP +[0-9]+   [0-9]{2}-[0-9]{2}-[0-9]{4}   Your search results\r\n");
  EXPECT_TRUE(std::regex_search(menu, choice3)) << menu;
  EXPECT_NE(menu.find("File Selected:  RESULTS1.ZIP\r\n"), std::string::npos) << menu;
  EXPECT_EQ(call.receive(), 0);
  EXPECT_TRUE(call.caller.waitFor("Transfer Successful, John. (Avg cps: ", call.mark))
      << call.caller.seen.substr(call.mark);
  ASSERT_TRUE(call.command("Q"));
  EXPECT_EQ(call.end(), 0);

  // Gone with the call, the node's directory with it; never in the
  // download directory.
  EXPECT_FALSE(fs::exists(call.workDir()));
  for (const auto& e : fs::directory_iterator(door.dir.file("dl")))
    EXPECT_FALSE(e.path().filename().string().starts_with("RESULTS")) << e.path();
  EXPECT_NE(door.log().find(" Downloaded RESULTS1.ZIP (search results) ("), std::string::npos) << door.log();

  platform::SystemCommandRunner runner;
  platform::RunOptions quiet;
  quiet.discardOutput = true;
  ASSERT_EQ(runner.run({"unzip", "-q", door.dir.file("in/RESULTS1.ZIP"), "-d", door.dir.file("home")}, quiet), 0);
  const std::string received = door.dir.read("home/RESULTS1.LST");
  EXPECT_EQ(listingsOf(received), shown);
  EXPECT_NE(received.find("List:     NOVRA123.LST of "), std::string::npos) << received;
  EXPECT_NE(received.find("Search:   (A) area code 212\r\n"), std::string::npos) << received;
  EXPECT_NE(received.find("Found:    5 listings  "), std::string::npos) << received;

  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TmuxPane pane(80, 25, {novra_testing::builtProgram("loknovr"), "RESULTS1.LST", "/NO43"},
                               door.dir.file("home"));
  ASSERT_TRUE(pane.waitFor("(Enter)=quit?"));
  pane.type("212");
  pane.press("Enter");
  for (const std::string& l : shown) EXPECT_TRUE(pane.waitFor(l)) << l;
}

TEST(ResultsDownloadProgram, AHangUpDuringTheTransferTakesTheFileWithTheCall) {
  if (!haveTransferTools()) GTEST_SKIP() << "lrzsz, zip or unzip is not installed";
  ResultsDoor door;
  Call call;
  door.start(call);
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  ASSERT_TRUE(call.beginResultsTransfer()) << call.caller.seen.substr(call.mark);
  EXPECT_TRUE(fs::exists(call.resultsFile("ZIP")));
  ::close(call.caller.fd);  // the caller hangs up while sz waits for rz
  call.caller.fd = -1;
  EXPECT_EQ(call.end(), 0);
  EXPECT_FALSE(fs::exists(call.workDir()));
  EXPECT_NE(door.log().find(" Dropped Carrier "), std::string::npos) << door.log();
}

// The call ends by itself at the menu prompt a minute after the search.
struct TimedEnd {
  const char* name;
  int idleMinutes;
  int callMinutes;
  const char* lastWords;  // what the caller gets near the end (the idle warning's bell)
};

class ResultsAtATimedEnd : public ::testing::TestWithParam<TimedEnd> {};

TEST_P(ResultsAtATimedEnd, TakesTheFileWithTheCall) {
  const TimedEnd& c = GetParam();
  ResultsDoor door(5, c.idleMinutes);
  Call call;
  door.start(call, 1, c.callMinutes);
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  ASSERT_TRUE(fs::exists(call.resultsFile("LST")));
  // No key at the menu prompt: the door ends and closes the line.
  EXPECT_TRUE(call.caller.waitFor(c.lastWords, call.mark, std::chrono::minutes(3))) << call.caller.seen.substr(call.mark);
  EXPECT_FALSE(call.caller.waitFor("never sent", call.mark, std::chrono::minutes(3)));
  EXPECT_EQ(call.end(), 0);
  EXPECT_FALSE(fs::exists(call.workDir()));
}

INSTANTIATE_TEST_SUITE_P(Ends, ResultsAtATimedEnd,
                         ::testing::Values(TimedEnd{"IdleTimeOut", 1, 30, "\a"},
                                           TimedEnd{"TimeLimit", 3, 1, "Time limit exceeded"}),
                         [](const ::testing::TestParamInfo<TimedEnd>& p) { return std::string(p.param.name); });

TEST(ResultsDownloadProgram, TwoNodesSearchingAtOnceGetTheirOwnFiles) {
  ResultsDoor door;
  Call one, two;
  door.start(one, 1);
  door.start(two, 2);
  ASSERT_TRUE(one.caller.waitFor("Command? ")) << one.caller.seen;
  ASSERT_TRUE(two.caller.waitFor("Command? ")) << two.caller.seen;
  ASSERT_TRUE(one.areaSearch("212", kFive)) << one.caller.seen;
  ASSERT_TRUE(two.areaSearch("213", "(8 listings found in 213)")) << two.caller.seen;
  EXPECT_EQ(listingsOf(door.dir.read(one.resultsFile("LST").substr(door.dir.path().size() + 1))), door.area212);
  const std::vector<std::string> second =
      listingsOf(door.dir.read(two.resultsFile("LST").substr(door.dir.path().size() + 1)));
  ASSERT_EQ(second.size(), 8u);
  for (const std::string& l : second) EXPECT_TRUE(l.starts_with("213-555-")) << l;

  // Each D offers its own node's file.
  ASSERT_TRUE(two.command("D"));
  ASSERT_TRUE(two.caller.waitFor("Select the file NUMBER to download (Enter)=none? ", two.mark));
  EXPECT_NE(two.caller.seen.find("(3) RESULTS2.ZIP", two.mark), std::string::npos) << two.caller.seen.substr(two.mark);
  two.caller.pressEnter();
  ASSERT_TRUE(two.command("Q"));
  EXPECT_EQ(two.end(), 0);
  EXPECT_FALSE(fs::exists(two.workDir()));
  EXPECT_TRUE(fs::exists(one.resultsFile("LST")));  // the other node's call goes on
  ASSERT_TRUE(one.command("Q"));
  EXPECT_EQ(one.end(), 0);
  EXPECT_FALSE(fs::exists(one.workDir()));
}

TEST(ResultsDownloadProgram, NoChoiceThreeBeforeASearchNorAfterOneThatFoundNothing) {
  ResultsDoor door;
  Call call;
  door.start(call);
  const auto straightToProtocols = [&] {
    if (!call.command("D")) return false;
    if (!call.caller.waitFor("Select protocol, (V)erify, (Enter)=(N)? ", call.mark)) return false;
    const bool menu = call.caller.seen.find("Select the file NUMBER", call.mark) != std::string::npos;
    call.caller.answer("N");
    return !menu;
  };
  EXPECT_TRUE(straightToProtocols()) << call.caller.seen.substr(call.mark);
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  ASSERT_TRUE(call.areaSearch("214", "(No listings found in 214)")) << call.caller.seen;
  EXPECT_FALSE(fs::exists(call.resultsFile("LST")));
  EXPECT_TRUE(straightToProtocols()) << call.caller.seen.substr(call.mark);
  ASSERT_TRUE(call.command("Q"));
  EXPECT_EQ(call.end(), 0);
}

TEST(ResultsDownloadProgram, WhatACrashedCallOfTheNodeLeftIsGoneAtItsNextStart) {
  ResultsDoor door;
  // What a call killed by the system leaves: its area and the lock file
  // nobody holds any more.
  door.dir.write("WORK/NODE1/4000000/RESULTS1.LST", "left by a crash\r\n");
  door.dir.write("WORK/NODE1/4000000/RESULTS1.ZIP", "left by a crash");
  door.dir.write("WORK/NODE1/4000000.LCK", "");
  door.dir.write("WORK/NODE2/4000001/RESULTS2.LST", "another node's call\r\n");
  door.dir.write("WORK/NODE2/4000001.LCK", "");
  for (const char* d : {"WORK", "WORK/NODE1", "WORK/NODE2"}) fs::permissions(door.dir.file(d), fs::perms::owner_all);
  Call call;
  door.start(call);
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  EXPECT_FALSE(fs::exists(door.dir.file("WORK/NODE1/4000000")));
  EXPECT_FALSE(fs::exists(door.dir.file("WORK/NODE1/4000000.LCK")));
  EXPECT_TRUE(fs::is_empty(call.workDir()));
  EXPECT_TRUE(fs::exists(door.dir.file("WORK/NODE2/4000001/RESULTS2.LST")));
  ASSERT_TRUE(call.command("Q"));
  EXPECT_EQ(call.end(), 0);
}

TEST(ResultsDownloadProgram, ASearchStoppedAtMoreKeepsWhatWasShown) {
  ResultsDoor door(40);
  Call call;
  door.start(call);
  ASSERT_TRUE(call.command("A 212"));
  ASSERT_TRUE(call.caller.waitFor("More? ", call.mark)) << call.caller.seen.substr(call.mark);
  const std::size_t more = call.caller.seen.find("More? ", call.mark);
  call.caller.answer("N");
  ASSERT_TRUE(call.caller.waitFor(kAreaField, more)) << call.caller.seen.substr(more);
  call.caller.pressEnter();
  ASSERT_TRUE(call.caller.waitFor("Command? ", more));
  const std::vector<std::string> shown = shownListings(call.caller.seen);
  ASSERT_FALSE(shown.empty());
  ASSERT_LT(shown.size(), 40u);
  const std::string file = door.dir.read(call.resultsFile("LST").substr(door.dir.path().size() + 1));
  EXPECT_EQ(listingsOf(file), shown);
  EXPECT_NE(file.find("Found:    " + std::to_string(shown.size()) + " listings, as far as the caller read"),
            std::string::npos)
      << file;
  ASSERT_TRUE(call.command("Q"));
  EXPECT_EQ(call.end(), 0);
}

// A free loopback port (bound and let go).
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    ::close(fd);
    return -1;
  }
  ::close(fd);
  return ntohs(a.sin_port);
}

// A telnet caller's connection to `port`, tried for up to 20 seconds while
// the listener starts; -1 when none came.
int connectTo(int port) {
  for (int i = 0; i < 200; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    ::close(fd);
    ::usleep(100 * 1000);
  }
  return -1;
}

// The door behind socat as docs/direct.md starts it: every connection gets
// the same DOOR.SYS, whose node is 1; `words` go after the door's own.
struct SocatDoor : ResultsDoor {
  pid_t socat = -1;
  int port = freePort();
  explicit SocatDoor(const std::string& words) {
    dir.write("drop/DOOR.SYS", "COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n"
                               "10\r\n1\r\n\r\n3600\r\n60\r\nNG\r\n");
    novra_testing::ChildSetup setup;
    setup.workDir = dir.path();
    setup.env = {"NOVRADEX_LINE=stdio", "NOVRADEX_TELNET=1", "DSZLOG=" + dir.file("dsz.log")};
    socat = novra_testing::startChild({"/usr/bin/socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                                       "EXEC:" + program() + " NOVRADEX.CNF " + dir.file("drop") + words},
                                      setup);
  }
  ~SocatDoor() {
    if (socat > 0) {
      ::kill(socat, SIGTERM);
      novra_testing::finishChild(socat);
    }
  }
  // A caller connected through socat, at the menu.
  bool call(Call& c) const {
    c.doorDir = dir.path();
    c.caller.fd = connectTo(port);
    return c.caller.fd >= 0 && c.caller.waitFor("Command? ");
  }
};

// D, 3, Zmodem and rz behind a telnet client into `into`: the listings of
// the `base`.LST received.
std::vector<std::string> downloadResults(Call& c, const std::string& into, const std::string& base) {
  if (!c.beginResultsTransfer()) {
    ADD_FAILURE() << c.caller.seen.substr(c.mark);
    return {};
  }
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return {};
  fs::create_directories(into);
  const pid_t rz = novra_testing::startReceiver(sv[1], into, sv[0]);
  ::close(sv[1]);
  const novra_testing::TelnetClientRun run = novra_testing::relayAsTelnetClient(c.caller.fd, sv[0]);
  ::close(sv[0]);
  EXPECT_TRUE(run.programEnded);
  EXPECT_EQ(novra_testing::finishChild(rz), 0);
  c.caller.seen += run.afterEnd;
  EXPECT_TRUE(c.caller.waitFor("Transfer Successful, John. (Avg cps: ", c.mark)) << c.caller.seen.substr(c.mark);
  platform::SystemCommandRunner runner;
  platform::RunOptions quiet;
  quiet.discardOutput = true;
  if (runner.run({"unzip", "-q", into + "/" + base + ".ZIP", "-d", into + "/home"}, quiet) != 0) return {};
  std::string text;
  platform::readWholeFile(into + "/home/" + base + ".LST", text);
  return listingsOf(text);
}

// Two callers at once through socat: the entry as it was (both node 1) and
// as docs/direct.md gives it now (--node=free: nodes 1 and 2).
struct SocatNodes {
  const char* name;
  const char* words;
  const char* first;   // the first caller's results file, without its extension
  const char* second;
};

class ResultsThroughSocat : public ::testing::TestWithParam<SocatNodes> {};

TEST_P(ResultsThroughSocat, TwoCallersAtOnceEachTakeTheirOwnResultsHome) {
  if (!haveTransferTools() || !haveProgram("socat")) GTEST_SKIP() << "lrzsz, zip, unzip or socat is not installed";
  const SocatNodes& p = GetParam();
  SocatDoor door(p.words);
  Call a, b;
  ASSERT_TRUE(door.call(a)) << a.caller.seen;
  ASSERT_TRUE(a.areaSearch("212", kFive)) << a.caller.seen;
  // B's start on the same node leaves A's file alone, and B's search goes
  // to a file of B's own.
  ASSERT_TRUE(door.call(b)) << b.caller.seen;
  ASSERT_TRUE(b.areaSearch("213", "(8 listings found in 213)")) << b.caller.seen;

  EXPECT_EQ(downloadResults(a, door.dir.file("inA"), p.first), door.area212);
  const std::vector<std::string> bHome = downloadResults(b, door.dir.file("inB"), p.second);
  ASSERT_EQ(bHome.size(), 8u);
  for (const std::string& l : bHome) EXPECT_TRUE(l.starts_with("213-555-")) << l;

  // A hangs up; the end of A's door leaves B's results where they are.
  ::close(a.caller.fd);
  a.caller.fd = -1;
  ASSERT_TRUE(b.caller.waitFor("Command? ", b.mark));
  const auto dropped = [&] { return door.log().find(" Dropped Carrier ") != std::string::npos; };
  for (int i = 0; i < 200 && !dropped(); ++i) ::usleep(100 * 1000);
  ASSERT_TRUE(dropped()) << door.log();
  EXPECT_EQ(downloadResults(b, door.dir.file("inB2"), p.second), bHome);
  ASSERT_TRUE(b.command("Q"));
  EXPECT_FALSE(b.caller.waitFor("never sent", b.mark));  // the door closes the line
}

INSTANTIATE_TEST_SUITE_P(Entries, ResultsThroughSocat,
                         ::testing::Values(SocatNodes{"EveryCallerNodeOne", "", "RESULTS1", "RESULTS1"},
                                           SocatNodes{"FreeNodes", " --node=free", "RESULTS1", "RESULTS2"}),
                         [](const ::testing::TestParamInfo<SocatNodes>& p) { return std::string(p.param.name); });

// A BBS user who can write the door directory plants WORK (or the node's
// directory in it) as a link to a directory of theirs.
struct PlantedLink {
  const char* name;
  const char* link;  // below the door directory
  const char* shown; // the refused path's tail in the report
};

class ResultsWorkLink : public ::testing::TestWithParam<PlantedLink> {};

TEST_P(ResultsWorkLink, IsRefusedLoggedAndNeverWrittenThrough) {
  ResultsDoor door;
  door.dir.write("theirs/RESULTS1.LST", "theirs\r\n");
  door.dir.write("theirs/NODE1/RESULTS1.LST", "theirs\r\n");
  if (std::string(GetParam().link) == "WORK/NODE1") {
    fs::create_directory(door.dir.file("WORK"));
    fs::permissions(door.dir.file("WORK"), fs::perms::owner_all);
  }
  platform::SystemCommandRunner runner;
  ASSERT_EQ(runner.run({"ln", "-s", door.dir.file("theirs"), door.dir.file(GetParam().link)}, {}), 0);
  novra_testing::SysopTerminal sysop;
  ASSERT_TRUE(sysop.opened());
  Call call;
  door.start(call, 1, 30, sysop.env());
  const std::string refused =
      "Work directory refused: " + door.dir.path() + "/" + GetParam().shown + " is a symbolic link";
  EXPECT_TRUE(sysop.peer.waitForScreen(refused)) << sysop.peer.seen;
  // The sysop's screen is read on, so that it never holds the door up.
  const auto readSysop = [&] { sysop.peer.waitFor("never drawn", 0, std::chrono::milliseconds(200)); };
  readSysop();
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  readSysop();
  // No file to offer: D goes straight to the list archive's protocols.
  ASSERT_TRUE(call.command("D"));
  ASSERT_TRUE(call.caller.waitFor("Select protocol, (V)erify, (Enter)=(N)? ", call.mark)) << call.caller.seen.substr(call.mark);
  EXPECT_EQ(call.caller.seen.find("Your search results", call.mark), std::string::npos);
  call.caller.answer("N");
  readSysop();
  ASSERT_TRUE(call.command("Q"));
  readSysop();
  EXPECT_EQ(call.end(), 0);

  std::size_t entries = 0;
  for (auto it = fs::recursive_directory_iterator(door.dir.file("theirs")); it != fs::recursive_directory_iterator(); ++it)
    ++entries;
  EXPECT_EQ(entries, 3u);
  EXPECT_EQ(door.dir.read("theirs/RESULTS1.LST"), "theirs\r\n");
  EXPECT_EQ(door.dir.read("theirs/NODE1/RESULTS1.LST"), "theirs\r\n");
  EXPECT_TRUE(fs::is_symlink(door.dir.file(GetParam().link)));
  EXPECT_NE(door.log().find(refused), std::string::npos) << door.log();
}

INSTANTIATE_TEST_SUITE_P(Plants, ResultsWorkLink,
                         ::testing::Values(PlantedLink{"WorkDirectory", "WORK", "WORK"},
                                           PlantedLink{"NodeDirectory", "WORK/NODE1", "WORK/NODE1"}),
                         [](const ::testing::TestParamInfo<PlantedLink>& p) { return std::string(p.param.name); });

// What D offers when the download directory holds no list archive, and
// what a caller who cannot download leaves.
TEST(ResultsDownloadProgram, WithoutAListArchiveDOffersTheResultsAlone) {
  if (!haveTransferTools()) GTEST_SKIP() << "lrzsz, zip or unzip is not installed";
  ResultsDoor door;
  fs::remove(door.dir.file("dl/NOVRA123.ZIP"));
  Call call;
  door.start(call);
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  const std::string welcome = withoutAnsi(call.caller.seen);
  EXPECT_NE(welcome.find("itself to search at home (Unavailable )."), std::string::npos) << welcome;
  EXPECT_NE(welcome.find("D  Results, or list Unavailable "), std::string::npos) << welcome;
  // Nothing to send before a search.
  ASSERT_TRUE(call.command("D"));
  EXPECT_TRUE(call.caller.waitFor("Download ZIP not found in ", call.mark)) << call.caller.seen.substr(call.mark);
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  ASSERT_TRUE(call.beginResultsTransfer()) << call.caller.seen.substr(call.mark);
  const std::string menu = withoutAnsi(call.caller.seen.substr(call.mark));
  EXPECT_EQ(menu.find("(1) "), std::string::npos) << menu;
  EXPECT_NE(menu.find("(3) RESULTS1.ZIP"), std::string::npos) << menu;
  EXPECT_EQ(call.receive(), 0);
  EXPECT_TRUE(call.caller.waitFor("Transfer Successful, John. (Avg cps: ", call.mark)) << call.caller.seen.substr(call.mark);
  ASSERT_TRUE(call.command("Q"));
  EXPECT_EQ(call.end(), 0);
  EXPECT_TRUE(fs::exists(door.dir.file("in/RESULTS1.ZIP")));
}

TEST(ResultsDownloadProgram, WithDownloadsOffASearchWritesNoFile) {
  ResultsDoor door;
  door::DoorConfig c = door.config();
  c.downloadDirectory = door.dir.path() + "/dl/";
  c.downloadEnabled = 0;
  door.writeConfig(c);
  Call call;
  door.start(call);
  ASSERT_TRUE(call.areaSearch("212", kFive)) << call.caller.seen;
  for (auto it = fs::recursive_directory_iterator(door.dir.path()); it != fs::recursive_directory_iterator(); ++it)
    EXPECT_FALSE(it->path().filename().string().starts_with("RESULTS")) << it->path();
  ASSERT_TRUE(call.command("Q"));
  EXPECT_EQ(call.end(), 0);
}

}  // namespace

// The real novradex program with a caller on an inherited socket: the list
// archive sent by D, Zmodem, the shipped SEND.BAT with sz, rz at the
// caller's end, the result line, the log and back to the menu; and what
// the caller and the start-up get from a crafted list archive. Every wait
// is limited to 20 seconds so that a broken run cannot hang the suite.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/telnet_client.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {

namespace fs = std::filesystem;
using novra_testing::finishChild;

using Caller = novra_testing::LinePeer;

const std::string kProtocolPrompt = "Select protocol, (V)erify, (Enter)=(N)? ";

// A ZIP archive of one stored member, A.TXT holding "abc".
std::string smallZip() {
  door::testkit::CraftedMember member;
  member.name = "A.TXT";
  member.compressedSize = 3;
  member.uncompressedSize = 3;
  member.data = "abc";
  return door::testkit::craftedZipMember(member);
}

// A door directory of its own (the program and its shipped files copied
// in), a download directory dl/, a DOOR.SYS for JOHN SMITH at 19200 and,
// unless asked otherwise, a list on disk.
struct DoorOnSocket : door::testing::BuiltDoor {
  Caller caller;
  pid_t pid = -1;

  explicit DoorOnSocket(bool listOnDisk = true) {
    door::DoorConfig c = config();
    c.downloadDirectory = dir.path() + "/dl/";
    writeConfig(c);
    if (!listOnDisk) fs::remove(dir.file("NOVRA123.LST"));
    writeDoorSys("pcb", "19200");
  }

  // Starts the door with the caller's socket as its line: the other end of
  // a pair as fd 3 ("fd", or "door32" where a DOOR32.SYS names it) or as its
  // standard input and output ("stdio"), or ("tcp") a loopback connection
  // the door makes. What else it writes
  // goes to out.txt.
  void start(const std::string& dszLog = "", const std::vector<std::string>& env = {},
             const std::string& lineKind = "fd") {
    novra_testing::ChildSetup setup;
    const int out = ::open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    setup.out = setup.err = out;
    setup.env = {dszLog.empty() ? "DSZLOG" : "DSZLOG=" + dszLog};
    setup.env.insert(setup.env.end(), env.begin(), env.end());
    int line = -1;
    int listener = -1;
    if (lineKind == "tcp") {
      listener = listenOnLoopback();
      ASSERT_GE(listener, 0);
      sockaddr_in a{};
      socklen_t len = sizeof a;
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
      setup.env.push_back("NOVRADEX_LINE=tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    } else {
      line = caller.openSocketPair();
      ASSERT_GE(line, 0);
      if (lineKind == "stdio") {
        setup.in = setup.out = line;
        setup.env.push_back("NOVRADEX_LINE=stdio");
      } else if (lineKind == "door32") {
        // As a socket-mode BBS starts it: the socket inherited, its number
        // in DOOR32.SYS and nothing in the environment.
        setup.beforeExec = [line] {
          ::dup2(line, 3);
          ::fcntl(3, F_SETFD, 0);
        };
      } else {
        setup.line = line;
      }
    }
    pid = novra_testing::startChild(args(), setup);
    ::close(out);
    if (listener >= 0) {
      pollfd p{listener, POLLIN, 0};
      if (::poll(&p, 1, 20000) == 1) caller.fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      ::close(listener);
      ASSERT_GE(caller.fd, 0) << "the door did not connect";
    } else {
      ::close(line);
    }
  }

  static int listenOnLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    return fd;
  }

  // The door's exit status once it has ended by itself.
  int end() {
    const int status = finishChild(pid);
    pid = -1;
    ::close(caller.fd);
    caller.fd = -1;
    return status;
  }
  // A test that stopped half-way hangs up: the door ends on the lost line.
  ~DoorOnSocket() {
    if (caller.fd >= 0) ::close(caller.fd);
    if (pid > 0) finishChild(pid);
  }

  // At the menu: D, then V at the protocol prompt. Where the view starts in
  // the caller's bytes, or npos (the failure reported) when a prompt did not come.
  std::size_t viewArchive() {
    if (!caller.waitFor("Command? ")) {
      ADD_FAILURE() << caller.seen << diagnostics();
      return std::string::npos;
    }
    caller.answer("D");
    if (!caller.waitFor(kProtocolPrompt)) {
      ADD_FAILURE() << caller.seen;
      return std::string::npos;
    }
    const std::size_t view = caller.seen.size();
    caller.answer("V");
    return view;
  }
  // A stand-in archive downloaded through `sendBat`: D at the menu, then
  // Zmodem. Where the caller's bytes for it start, or npos (the failure
  // reported) when a prompt did not come.
  std::size_t downloadThrough(const std::string& sendBat, const std::string& dszLog = "") {
    dir.write("SEND.BAT", sendBat);
    dir.write("dl/NOVRA124.ZIP", "not an archive");
    start(dszLog);
    if (!caller.waitFor("Command? ")) {
      ADD_FAILURE() << caller.seen << diagnostics();
      return std::string::npos;
    }
    const std::size_t at = caller.seen.size();
    caller.answer("D");
    if (!caller.waitFor(kProtocolPrompt, at)) {
      ADD_FAILURE() << caller.seen.substr(at);
      return std::string::npos;
    }
    caller.answer("Z");
    return at;
  }
  // What the door wrote outside the caller's line: a sanitizer's report.
  std::string diagnostics() const { return dir.read("out.txt"); }
};

TEST(DownloadProgram, ZmodemThroughTheShippedSendBatToACallerOnASocket) {
  if (!door::testkit::haveProgram("sz") || !door::testkit::haveProgram("rz")) GTEST_SKIP() << "lrzsz is not installed";
  DoorOnSocket door;
  novra_testing::TempDir& dir = door.dir;
  ASSERT_TRUE(fs::exists(dir.file("SEND.BAT")));
  ASSERT_TRUE(fs::exists(dir.file("PROTOCOL.DAT")));
  std::string archive;
  for (int i = 0; i < 30000; ++i) archive += static_cast<char>((i * 131) ^ (i >> 7));
  dir.write("dl/NOVRA124.ZIP", archive);
  dir.write("in/.keep", "");
  door.start(dir.file("dsz.log"));
  Caller& caller = door.caller;

  if (!caller.waitFor("Command? ", 0)) {
    const int st = door.end();
    FAIL() << "exit " << st << ": " << caller.seen << door.diagnostics();
  }
  caller.answer("D");
  ASSERT_TRUE(caller.waitFor("(Enter)=(N)? ", 0)) << caller.seen;
  EXPECT_NE(caller.seen.find("(Z) Zmodem"), std::string::npos);
  caller.answer("Z");
  ASSERT_TRUE(caller.waitFor("Begin transfer now (CTRL X (Several times) to abort)\r\n", 0)) << caller.seen;
  const std::size_t afterTransfer = caller.seen.size();

  EXPECT_EQ(finishChild(novra_testing::startReceiver(caller.fd, dir.file("in"))), 0);

  EXPECT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: ", afterTransfer)) << caller.seen.substr(afterTransfer);
  EXPECT_TRUE(caller.waitFor("Command? ", afterTransfer));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);

  EXPECT_EQ(dir.read("in/NOVRA124.ZIP"), archive);
  EXPECT_NE(dir.read("NOVRADEX.LOG").find(" Downloaded NOVRA124.ZIP ("), std::string::npos) << dir.read("NOVRADEX.LOG");
}

// rz in `dir` on a socket of its own; the test's end of that socket, or -1.
int startRz(const std::string& dir, pid_t& pid) {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return -1;
  pid = novra_testing::startReceiver(sv[1], dir, sv[0]);
  ::close(sv[1]);
  return sv[0];
}

// A list archive that holds every byte value many times over, runs of 255
// and byte pairs a telnet client would take for commands.
std::string everyByteArchive() {
  std::string bytes;
  for (int round = 0; round < 64; ++round)
    for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c ^ round));
  bytes += std::string(700, '\xff');
  bytes += "\xff\xfb\x01\xff\xfd\x03\xff\xfa\x18\x00ANSI\xff\xf0\xff\xf1\x18\x18\x18\x18\x18";
  for (int i = 0; i < 20000; ++i) bytes.push_back(static_cast<char>((i * 131) ^ (i >> 7)));
  return bytes;
}

// The caller's telnet line: a door on an inherited socket, on its own
// standard input and output or on a loopback connection, with
// NOVRADEX_TELNET=1; or a socket that DOOR32.SYS names as comm type 2.
class TelnetDownload : public ::testing::TestWithParam<const char*> {
 protected:
  void startTelnetDoor() {
    door.dir.write("dl/NOVRA124.ZIP", archive);
    door.dir.write("in/.keep", "");
    if (std::string(GetParam()) == "door32") {
      // A telnet socket of comm type 2 at descriptor 3: telnet is on without NOVRADEX_TELNET.
      door::DoorConfig c = door.config();
      c.downloadDirectory = door.dir.path() + "/dl/";
      c.bbsType = door::bbs::Door32;
      door.writeConfig(c);
      door.dir.write("pcb/DOOR32.SYS", "2\r\n3\r\n19200\r\nTest BBS 1.0\r\n12\r\nJOHN SMITH\r\nJS\r\n50\r\n30\r\n1\r\n1\r\n");
      door.start(door.dir.file("dsz.log"), {}, GetParam());
      return;
    }
    door.start(door.dir.file("dsz.log"), {"NOVRADEX_TELNET=1"}, GetParam());
  }
  // D, then Z: where the transfer starts in the caller's bytes, or npos.
  std::size_t chooseZmodem() {
    Caller& caller = door.caller;
    if (!caller.waitFor("Command? ", 0)) {
      ADD_FAILURE() << caller.seen << door.diagnostics();
      return std::string::npos;
    }
    caller.answer("D");
    // DOOR32.SYS names no protocol: its caller's default is Zmodem.
    const bool door32 = std::string(GetParam()) == "door32";
    if (!caller.waitFor(door32 ? "Select protocol, (V)erify, (Enter)=(Z)? " : kProtocolPrompt, 0)) {
      ADD_FAILURE() << caller.seen;
      return std::string::npos;
    }
    caller.answer("Z");
    if (!caller.waitFor("Begin transfer now (CTRL X (Several times) to abort)\r\n", 0)) {
      ADD_FAILURE() << caller.seen;
      return std::string::npos;
    }
    return caller.seen.size();
  }
  // The door started, D and Z chosen, and sz asking for a receiver: where
  // the transfer starts in the caller's bytes, or npos.
  std::size_t szAsksForAReceiver() {
    startTelnetDoor();
    const std::size_t transfer = chooseZmodem();
    if (transfer == std::string::npos) return transfer;
    if (!door.caller.waitFor("**\x18" "B00", transfer)) {
      ADD_FAILURE() << door.caller.seen.substr(transfer);
      return std::string::npos;
    }
    return transfer;
  }

  DoorOnSocket door;
  const std::string archive = everyByteArchive();
};

TEST_P(TelnetDownload, EveryByteValueArrivesWholeThroughATelnetClient) {
  if (!door::testkit::haveProgram("sz") || !door::testkit::haveProgram("rz")) GTEST_SKIP() << "lrzsz is not installed";
  startTelnetDoor();
  Caller& caller = door.caller;
  const std::size_t transfer = chooseZmodem();
  ASSERT_NE(transfer, std::string::npos);

  pid_t rz = -1;
  const int rzLine = startRz(door.dir.file("in"), rz);
  ASSERT_GE(rzLine, 0);
  // The client keeps its line alive with a NOP now and then.
  const novra_testing::TelnetClientRun run = novra_testing::relayAsTelnetClient(caller.fd, rzLine, 97);
  ::close(rzLine);
  EXPECT_TRUE(run.programEnded);
  EXPECT_EQ(finishChild(rz), 0);
  caller.seen += run.afterEnd;

  EXPECT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: ", transfer)) << caller.seen.substr(transfer);
  EXPECT_TRUE(caller.waitFor("Command? ", transfer));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);

  const std::string received = door.dir.read("in/NOVRA124.ZIP");
  EXPECT_EQ(received.size(), archive.size());
  EXPECT_TRUE(received == archive) << "the received file differs";
  const std::string log = door.dir.read("NOVRADEX.LOG");
  EXPECT_NE(log.find(" Downloaded NOVRA124.ZIP ("), std::string::npos) << log;
  EXPECT_EQ(log.find("Aborted"), std::string::npos) << log;
}

TEST_P(TelnetDownload, CtrlXFromTheCallerAbortsTheTransferAndTheMenuComesBack) {
  if (!door::testkit::haveProgram("sz")) GTEST_SKIP() << "lrzsz is not installed";
  const std::size_t transfer = szAsksForAReceiver();
  ASSERT_NE(transfer, std::string::npos);
  Caller& caller = door.caller;
  // The caller answers sz with Ctrl-X, its client slipping a NOP between
  // every two.
  std::string abort;
  for (int i = 0; i < 10; ++i) abort += "\x18\xff\xf1";
  caller.send(abort);

  EXPECT_TRUE(caller.waitFor("Transfer Aborted...", transfer)) << caller.seen.substr(transfer);
  EXPECT_TRUE(caller.waitFor("Command? ", transfer));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
  EXPECT_FALSE(fs::exists(door.dir.file("in/NOVRA124.ZIP")));
  const std::string log = door.dir.read("NOVRADEX.LOG");
  EXPECT_NE(log.find(" Aborted -- NOVRA124.ZIP"), std::string::npos) << log;
}

TEST_P(TelnetDownload, ACallerWhoHangsUpMidTransferEndsTheProgramAndTheCall) {
  if (!door::testkit::haveProgram("sz")) GTEST_SKIP() << "lrzsz is not installed";
  ASSERT_NE(szAsksForAReceiver(), std::string::npos);
  Caller& caller = door.caller;
  ::close(caller.fd);
  caller.fd = -1;

  EXPECT_EQ(door.end(), 0);
  const std::string log = door.dir.read("NOVRADEX.LOG");
  EXPECT_NE(log.find(" Aborted -- NOVRA124.ZIP"), std::string::npos) << log;
  EXPECT_NE(log.find(" Dropped Carrier "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Lines, TelnetDownload, ::testing::Values("fd", "stdio", "tcp", "door32"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           const std::string kind = p.param;
                           return std::string(kind == "fd"       ? "InheritedSocket"
                                              : kind == "stdio"  ? "StandardInputAndOutput"
                                              : kind == "door32" ? "Door32SysTelnetSocket"
                                                                 : "LoopbackTcp");
                         });

// The 14 bytes of a broken ARJ: an empty main header, then a member whose
// basic header is one byte long, far shorter than the fields it must hold.
const std::string kFourteenByteArj("\x60\xEA\x00\x00\x60\xEA\x01\x00\x61\x00\x60\xEA\x01\x00", 14);

TEST(DownloadProgram, AFourteenByteArjIsUnreadableAndTheCallGoesOnWithTheListOnDisk) {
  DoorOnSocket door;
  door.dir.write("dl/NOVRA213.ARJ", kFourteenByteArj);
  door.start();
  Caller& caller = door.caller;
  const std::size_t view = door.viewArchive();
  ASSERT_NE(view, std::string::npos);
  ASSERT_TRUE(caller.waitFor("Do you want to download NOVRA213.ARJ (Enter)=Yes? ", view)) << caller.seen.substr(view);
  EXPECT_NE(caller.seen.find("Error reading NOVRA213.ARJ\r\n", view), std::string::npos) << caller.seen.substr(view);
  EXPECT_EQ(caller.seen.find(" Length   Method", view), std::string::npos);
  caller.answer("N");
  ASSERT_TRUE(caller.waitFor("Command? ", view));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
  EXPECT_EQ(door.diagnostics(), "");
}

TEST(DownloadProgram, AFourteenByteArjWithoutAListOnDiskEndsTheDoorWithItsMessage) {
  DoorOnSocket door(false);
  door.dir.write("dl/NOVRA213.ARJ", kFourteenByteArj);
  door.start();
  EXPECT_TRUE(door.caller.waitFor("NOVRA213.ARJ does not contain a NOVRA list")) << door.caller.seen;
  EXPECT_EQ(door.end(), 0);
  // Without a local screen the sysop reads why the door ended on standard error.
  EXPECT_EQ(door.diagnostics(), "NOVRA213.ARJ does not contain a NOVRA list\n");
  EXPECT_FALSE(fs::exists(door.dir.file("NOVRA213.LST")));
}

// The archive's name as found on disk may hold any byte: the caller sees it
// with its control bytes shown, the screen neither cleared nor retitled.
TEST(DownloadProgram, AnArchiveNameWithControlBytesIsShownNotObeyed) {
  DoorOnSocket door;
  door.dir.write("dl/NOVRA\x1b]0;T\a\x1b[2J.ZIP", smallZip());
  door.start();
  Caller& caller = door.caller;
  const std::size_t view = door.viewArchive();
  ASSERT_NE(view, std::string::npos);
  ASSERT_TRUE(caller.waitFor("Do you want to download NOVRA.]0;T..[2J.ZIP (Enter)=Yes? ", view))
      << caller.seen.substr(view);
  const std::string shown = caller.seen.substr(view);
  EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\x1b]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\a'), std::string::npos) << shown;
  caller.answer("N");
  ASSERT_TRUE(caller.waitFor("Command? ", view));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
}

// The Esc key alone, then `key` and Enter.
void escThen(Caller& caller, const std::string& key) {
  ASSERT_TRUE(caller.pressEsc());
  caller.send(key + "\r");
}

// After a search that found a listing the file menu offers the results
// too; the caller's Esc at it and at the protocol menu chooses nothing and
// leaves the next key its choice.
TEST(DownloadProgram, EscAtTheFileAndProtocolMenusLeavesTheNextKey) {
  DoorOnSocket door;
  door.dir.write("NOVRA123.LST", "The NOVRA list\r\n212-555-1000 NY     NEW YORK Sysop           R     X     *Board\r\n");
  door.dir.write("dl/NOVRA124.ZIP", smallZip());
  door.start();
  Caller& caller = door.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen << door.diagnostics();
  caller.answer("A 212");
  ASSERT_TRUE(caller.waitFor("(1 listings found in 212)")) << caller.seen;
  ASSERT_TRUE(caller.waitFor("(Enter)=none? ", caller.seen.find("(1 listings found in 212)")));
  caller.answer("");
  std::size_t at = caller.seen.size();
  ASSERT_TRUE(caller.waitFor("Command? ", at));
  caller.answer("D");
  ASSERT_TRUE(caller.waitFor("Select the file NUMBER to download (Enter)=none? ", at)) << caller.seen.substr(at);
  at = caller.seen.size();
  escThen(caller, "1");
  ASSERT_TRUE(caller.waitFor(kProtocolPrompt, at)) << caller.seen.substr(at);
  at = caller.seen.size();
  escThen(caller, "V");
  ASSERT_TRUE(caller.waitFor("Do you want to download NOVRA124.ZIP (Enter)=Yes? ", at)) << caller.seen.substr(at);
  EXPECT_NE(caller.seen.find("A.TXT", at), std::string::npos) << caller.seen.substr(at);
  caller.answer("N");
  ASSERT_TRUE(caller.waitFor("Command? ", at));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
}

// A protocol from PROTOCOL.DAT and an archive name from the disk, both
// with control bytes: the protocol menu and the transfer's dialogue show
// them with stand-ins (SEND.BAT has no program for the letter, so the
// transfer ends at once).
TEST(DownloadProgram, AProtocolAndAnArchiveNameWithControlBytesAreShownNotObeyed) {
  DoorOnSocket door;
  door.dir.write("PROTOCOL.DAT", "Q,N,Qu\x1b]0;T\aick,T\r\n");
  door.dir.write("dl/NOVRA\x1b]0;T\a\x1b[2J.ZIP", "not an archive");
  door.start();
  Caller& caller = door.caller;
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen << door.diagnostics();
  const std::size_t at = caller.seen.size();
  caller.answer("D");
  ASSERT_TRUE(caller.waitFor(kProtocolPrompt, at)) << caller.seen.substr(at);
  EXPECT_NE(caller.seen.find("(Q) Qu.]0;T.ick", at), std::string::npos) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_TRUE(caller.waitFor("File Selected:  NOVRA.]0;T..[2J.ZIP", at)) << caller.seen.substr(at);
  EXPECT_NE(caller.seen.find("Protocol Type:  Qu.]0;T.ick", at), std::string::npos) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("Command? ", caller.seen.find("File Selected:", at))) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
  const std::string shown = caller.seen.substr(at);
  EXPECT_EQ(shown.find("\x1b]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("\x1b[2J.ZIP"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("T\a"), std::string::npos) << shown;
}

// The sysop's own SEND.BAT reports a speed with control bytes in DSZLOG:
// the caller's result line shows them with stand-ins.
TEST(DownloadProgram, ADszlogSpeedWithControlBytesIsShownNotObeyed) {
  DoorOnSocket door;
  const std::size_t at = door.downloadThrough(
      "printf 'Z  46532  2400 bps \\033]0; cps   0 errors\\r\\n' > \"$DSZLOG\"\n", door.dir.file("dsz.log"));
  ASSERT_NE(at, std::string::npos);
  Caller& caller = door.caller;
  EXPECT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: .]0;)", at)) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor("Command? ", caller.seen.find("Transfer Successful", at))) << caller.seen.substr(at);
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
  EXPECT_EQ(caller.seen.find("\x1b]", at), std::string::npos) << caller.seen.substr(at);
}

// No DSZLOG from the BBS (a direct entry): the transfer program gets a
// result file in the call's own work area, so the caller hears how the
// download went and concurrent calls never share one; a script that
// writes none leaves the outcome unsaid, as before.
struct OwnResultCase {
  const char* name;
  const char* result;  // what SEND.BAT writes to $DSZLOG; nullptr: nothing
  const char* told;    // what the caller is told; nullptr: nothing
  const char* logged;  // in NOVRADEX.LOG; nullptr: no download line
};

class CallsOwnDszlog : public ::testing::TestWithParam<OwnResultCase> {};

TEST_P(CallsOwnDszlog, TellsTheOutcomeOfADownload) {
  const OwnResultCase& c = GetParam();
  DoorOnSocket door;
  std::string script = "readlink -f \"$(dirname \"$DSZLOG\")\" > \"$(dirname \"$0\")/dszdir.txt\"\n";
  if (c.result != nullptr) script += std::string("printf '") + c.result + "\\r\\n' > \"$DSZLOG\"\n";
  const std::size_t at = door.downloadThrough(script);  // DSZLOG unset
  ASSERT_NE(at, std::string::npos);
  Caller& caller = door.caller;
  ASSERT_TRUE(caller.waitFor("Command? ", at)) << caller.seen.substr(at);
  const std::string after = caller.seen.substr(at);
  const pid_t pid = door.pid;
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
  EXPECT_EQ(door.dir.read("dszdir.txt"), door.dir.path() + "/WORK/NODE1/" + std::to_string(pid) + "\n");
  if (c.told != nullptr) {
    EXPECT_NE(after.find(c.told), std::string::npos) << after;
  } else {
    EXPECT_EQ(after.find("Transfer "), std::string::npos) << after;
  }
  const std::string log = door.dir.read("NOVRADEX.LOG");
  if (c.logged != nullptr) {
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  } else {
    EXPECT_EQ(log.find("NOVRA124.ZIP"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Results, CallsOwnDszlog,
    ::testing::Values(OwnResultCase{"ASuccess", "Z  46532  2400 bps  100 cps   0 errors",
                                    "Transfer Successful, John. (Avg cps: 100)", " Downloaded NOVRA124.ZIP ("},
                      OwnResultCase{"AnError", "E  46532  2400 bps    0 cps   9 errors", "Transfer Aborted...",
                                    " Aborted -- NOVRA124.ZIP"},
                      OwnResultCase{"NoResultWritten", nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<OwnResultCase>& p) { return std::string(p.param.name); });

TEST(DownloadProgram, ViewShowsAHostileZipMemberWithoutObeyingItAndKeepsTheColumns) {
  door::testkit::CraftedMember evil;
  evil.name = "EVIL\x1b[2J.TXT";
  evil.uncompressedSize = 0xFFFFFFFFu;
  evil.compressedSize = 3;
  evil.data = "abc";
  evil.dosDate = static_cast<std::uint16_t>(((1992 - 1980) << 9) | (12 << 5) | 20);
  evil.dosTime = static_cast<std::uint16_t>((13 << 11) | (45 << 5));
  door::testkit::CraftedMember huge = evil;
  huge.name = "B.TXT";
  huge.compressedSize = 0xFFFFFFFFu;
  huge.data.clear();
  DoorOnSocket door;
  door.dir.write("dl/NOVRA124.ZIP", door::testkit::craftedZipMember(evil) + door::testkit::craftedZipMember(huge));
  door.start();
  Caller& caller = door.caller;
  const std::size_t view = door.viewArchive();
  ASSERT_NE(view, std::string::npos);
  ASSERT_TRUE(caller.waitFor("Do you want to download NOVRA124.ZIP (Enter)=Yes? ", view)) << caller.seen.substr(view);
  const std::string shown = caller.seen.substr(view);
  EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos);
  // Sizes too wide for their columns in units of 1024; the totals summed
  // past 32 bits (they would wrap to 4294967294 and 2).
  const std::string lines[] = {
      " Length   Method    Size     Date    Time    File Name",
      "  4096M   Stored        3  12-20-92  13:45  EVIL?[2J.TXT",
      "  4096M   Stored 4194304K  12-20-92  13:45         B.TXT",
      "  8192M" + std::string(11, ' ') + "  4096M" + std::string(19, ' ') + "2",
  };
  for (const std::string& line : lines) EXPECT_NE(shown.find(line + "\r\n"), std::string::npos) << line << "\n" << shown;
  // On the caller's screen the listing is still there under the prompt.
  novra_testing::VtScreen screen(25, 80);
  screen.feedCp437(caller.seen);
  const std::string text = screen.screenText();
  for (const std::string& line : lines) EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
  caller.answer("N");
  ASSERT_TRUE(caller.waitFor("Command? ", view));
  caller.answer("Q");
  EXPECT_EQ(door.end(), 0);
}

}  // namespace

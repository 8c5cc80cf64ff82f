// The real novradex program started by imitations of the BBS hosts that
// sysops run it under (testing/enigma_host, testing/synchronet_host), with
// a caller on a telnet client and real rz behind it: the list archive,
// holding every byte value, runs of 255 and of line feeds, is downloaded
// with the shipped SEND.BAT and PROTOCOL.DAT and arrives byte-exact, the
// caller sees the result and the menu again, and NOVRADEX.LOG says
// "Downloaded". Each case sends what a caller would send, once.
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/session/testing/built_door.h"
#include "testing/enigma_host.h"
#include "testing/headless_program.h"
#include "testing/synchronet_host.h"
#include "testing/zmodem_caller.h"

namespace {

namespace fs = std::filesystem;
using novra_testing::HostedCall;

// A door directory with a download directory and the archive in it.
struct HostedDoor : door::testing::BuiltDoor {
  const std::string archive = novra_testing::bytesEveryLineMustCarry(120 * 1024);
  explicit HostedDoor(int bbsType = door::bbs::DoorSys) {
    door::DoorConfig c = config();
    c.bbsType = bbsType;
    c.downloadDirectory = dir.path() + "/dl/";
    writeConfig(c);
    dir.write("dl/NOVRA124.ZIP", archive);
    dir.write("in/.keep", "");
  }
};

// The caller's whole download: D, Enter at the protocol prompt (the
// caller's default protocol, Zmodem), rz behind the caller's telnet
// client, then the result, Enter at the pause and Q at the menu.
void downloadAndQuit(HostedCall& call, HostedDoor& door) {
  novra_testing::LinePeer& caller = call.caller;
  if (!caller.waitFor("Command? ")) {
    const int status = call.end();
    FAIL() << "the door ended (" << status << ") before its menu: " << caller.seen << door.log();
  }
  caller.answer("D");
  ASSERT_TRUE(caller.waitFor("Select protocol, (V)erify, (Enter)=(Z)? ")) << caller.seen;
  caller.answer("");
  // The line's end may come as CR CR LF, from a host that puts a CR before every LF.
  ASSERT_TRUE(caller.waitFor("Begin transfer now (CTRL X (Several times) to abort)\r")) << caller.seen;
  ASSERT_TRUE(caller.waitFor("\n", caller.seen.find("to abort)"))) << caller.seen;
  const std::size_t transfer = caller.seen.find('\n', caller.seen.find("to abort)")) + 1;
  // The host did no telnet of its own in the call, so a 255 before the
  // transfer is the door's own negotiation reaching the caller as text.
  EXPECT_EQ(caller.seen.find('\xff'), std::string::npos) << "telnet bytes reached the caller as text";

  const novra_testing::Reception rz = novra_testing::receiveFile(caller.fd, door.dir.file("in"), true);
  EXPECT_TRUE(rz.ended);
  EXPECT_EQ(rz.status, 0);
  caller.seen += rz.afterEnd;

  EXPECT_TRUE(caller.waitFor("Transfer Successful, John. (Avg cps: ", transfer)) << caller.seen.substr(transfer);
  ASSERT_TRUE(caller.waitFor("Command? ", transfer)) << caller.seen.substr(transfer);
  EXPECT_EQ(caller.seen.find("Invalid Entry", transfer), std::string::npos) << caller.seen.substr(transfer);
  caller.answer("Q");
  EXPECT_EQ(call.end(), 0);

  const std::string received = door.dir.read("in/NOVRA124.ZIP");
  EXPECT_EQ(received.size(), door.archive.size());
  EXPECT_TRUE(received == door.archive) << "the received file differs";
  const std::string log = door.log();
  EXPECT_NE(log.find(" Downloaded NOVRA124.ZIP ("), std::string::npos) << log;
  EXPECT_EQ(log.find("Dropped Carrier"), std::string::npos) << log;
}

bool haveLrzsz() { return door::testkit::haveProgram("sz") && door::testkit::haveProgram("rz"); }

// DOOR.SYS as ENiGMA writes it (CR LF), for JOHN SMITH with Zmodem as his protocol.
std::string enigmaDoorSys() {
  std::string text;
  for (const char* l : {"COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "JOHN SMITH", "Springfield",
                        "", "", "", "10", "5", "12/01/26", "3600", "60", "GR", "25", "N", "", "", "", "1", "Z"})
    text += std::string(l) + "\r\n";
  return text;
}

// ENiGMA½'s abracadabra entry: the door's options in args (no env:), the
// transfer log in the node's drop directory.
bool enigma(HostedCall& call, HostedDoor& door, const std::string& io) {
  door.dir.write("enigma/drop/node1/DOOR.SYS", enigmaDoorSys());
  novra_testing::EnigmaDoor entry;
  entry.io = io;
  entry.cmd = door.program();
  entry.args = {"NOVRADEX.CNF", "{dropFileDir}", io == "socket" ? "--line=tcp:127.0.0.1:{srvPort}" : "--line=stdio",
                "--dszlog={dropFileDir}/DSZLOG.TXT"};
  entry.dropFileDir = door.dir.path() + "/enigma/drop/node1";
  return novra_testing::startUnderEnigma(call, entry);
}

// Synchronet's two native entries with one NOVRADEX.CNF (BBS type 3): the
// socket entry names its drop file with --bbstype=8. Synchronet sets
// DSZLOG itself (the node directory's PROTOCOL.LOG).
bool synchronet(HostedCall& call, HostedDoor& door, bool standardIo) {
  novra_testing::SynchronetDoor entry;
  entry.commandLine = door.program() + (standardIo ? " NOVRADEX.CNF %n --line=stdio" : " NOVRADEX.CNF %n --bbstype=8");
  entry.startupDir = door.dir.path();
  entry.standardIo = standardIo;
  entry.door32 = !standardIo;
  entry.nodeDir = door.dir.path() + "/sbbs/node1/";
  door.dir.write("sbbs/node1/.keep", "");
  return novra_testing::startUnderSynchronet(call, entry);
}

struct HostCase {
  const char* name;
  bool (*start)(HostedCall&, HostedDoor&);
  const char* dszLog;  // the transfer log the host or the entry names, in the door directory
};

const HostCase kHosts[] = {
    {"EnigmaStandardIo", [](HostedCall& c, HostedDoor& d) { return enigma(c, d, "stdio"); },
     "enigma/drop/node1/DSZLOG.TXT"},
    {"EnigmaSocket", [](HostedCall& c, HostedDoor& d) { return enigma(c, d, "socket"); },
     "enigma/drop/node1/DSZLOG.TXT"},
    {"SynchronetStandardIo", [](HostedCall& c, HostedDoor& d) { return synchronet(c, d, true); },
     "sbbs/node1/PROTOCOL.LOG"},
    {"SynchronetSocket", [](HostedCall& c, HostedDoor& d) { return synchronet(c, d, false); },
     "sbbs/node1/PROTOCOL.LOG"},
};

class HostedEntry : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostedEntry, TheArchiveArrivesWholeAndTheMenuComesBack) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  HostedDoor door;
  HostedCall call;
  ASSERT_TRUE(GetParam().start(call, door));
  downloadAndQuit(call, door);
  EXPECT_TRUE(fs::exists(door.dir.file(GetParam().dszLog)));
}

// A caller who hangs up at the menu: ENiGMA½ sends SIGHUP to the door's
// process and keeps its pty and socket open; Synchronet signals a stdio
// door the same way and gives a socket door no signal at all, only its
// closed end of the passthru pair. Every time the door ends the call as a
// lost carrier.
TEST_P(HostedEntry, AHangUpAtTheMenuEndsTheCallAsALostCarrier) {
  HostedDoor door;
  HostedCall call;
  ASSERT_TRUE(GetParam().start(call, door));
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  call.hangUp();
  EXPECT_EQ(call.end(), 0);
  EXPECT_NE(door.log().find("Dropped Carrier"), std::string::npos) << door.log();
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostedEntry, ::testing::ValuesIn(kHosts),
                         [](const ::testing::TestParamInfo<HostCase>& p) { return std::string(p.param.name); });

}  // namespace

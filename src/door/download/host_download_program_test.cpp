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

class EnigmaDownload : public ::testing::TestWithParam<const char*> {};

TEST_P(EnigmaDownload, ArrivesWholeThroughAHostThatTurnsLineFeedsIntoCrLf) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  HostedDoor door;
  const std::string drop = door.dir.path() + "/enigma/drop/node1";
  door.dir.write("enigma/drop/node1/DOOR.SYS", enigmaDoorSys());
  novra_testing::EnigmaDoor entry;
  entry.io = GetParam();
  entry.cmd = door.program();
  entry.args = {"NOVRADEX.CNF", "{dropFileDir}",
                entry.io == "socket" ? "--line=tcp:127.0.0.1:{srvPort}" : "--line=stdio",
                "--dszlog={dropFileDir}/DSZLOG.TXT"};
  entry.dropFileDir = drop;
  HostedCall call;
  ASSERT_TRUE(novra_testing::startUnderEnigma(call, entry));
  downloadAndQuit(call, door);
}

INSTANTIATE_TEST_SUITE_P(Entries, EnigmaDownload, ::testing::Values("stdio", "socket"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param) == "stdio" ? "StandardIo" : "Socket";
                         });

struct SynchronetCase {
  const char* name;
  bool standardIo;
  const char* commandLine;  // after the program's path
};

class SynchronetDownload : public ::testing::TestWithParam<SynchronetCase> {};

// One NOVRADEX.CNF (BBS type 3) for both entries: the socket entry names
// its drop file with --bbstype=8.
TEST_P(SynchronetDownload, ArrivesWholeThroughThePassthruOrThePty) {
  if (!haveLrzsz()) GTEST_SKIP() << "lrzsz is not installed";
  const SynchronetCase& c = GetParam();
  HostedDoor door;
  novra_testing::SynchronetDoor entry;
  entry.commandLine = door.program() + " " + c.commandLine;
  entry.startupDir = door.dir.path();
  entry.standardIo = c.standardIo;
  entry.door32 = !c.standardIo;
  entry.nodeDir = door.dir.path() + "/sbbs/node1/";
  door.dir.write("sbbs/node1/.keep", "");
  HostedCall call;
  ASSERT_TRUE(novra_testing::startUnderSynchronet(call, entry));
  downloadAndQuit(call, door);
  // DSZLOG came from Synchronet: the node directory's PROTOCOL.LOG.
  EXPECT_TRUE(fs::exists(entry.nodeDir + "PROTOCOL.LOG"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SynchronetDownload,
    ::testing::Values(SynchronetCase{"Socket", false, "NOVRADEX.CNF %n --bbstype=8"},
                      SynchronetCase{"StandardIo", true, "NOVRADEX.CNF %n --line=stdio"}),
    [](const ::testing::TestParamInfo<SynchronetCase>& p) { return std::string(p.param.name); });

// Synchronet never signals a socket door on a hang-up; the passthru pair
// closes, and the door ends the call as a lost carrier.
TEST(SynchronetHangUp, TheSocketDoorEndsWhenThePassthruCloses) {
  HostedDoor door;
  novra_testing::SynchronetDoor entry;
  entry.commandLine = door.program() + " NOVRADEX.CNF %n --bbstype=8";
  entry.startupDir = door.dir.path();
  entry.door32 = true;
  entry.nodeDir = door.dir.path() + "/sbbs/node1/";
  door.dir.write("sbbs/node1/.keep", "");
  HostedCall call;
  ASSERT_TRUE(novra_testing::startUnderSynchronet(call, entry));
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  call.hangUp();
  EXPECT_EQ(call.end(), 0);
  EXPECT_NE(door.log().find("Dropped Carrier"), std::string::npos) << door.log();
}

}  // namespace

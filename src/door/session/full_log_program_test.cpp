// The real novradex on a disk that has no room for the next log line: the
// door runs under a file-size limit (as a full disk refuses the bytes past
// its end) on a Wildcat node whose NOVRADEX.LOG and ACTIVITY.001 are filled
// up to just below it. Every log keeps whole CR LF lines only, the session
// goes on and the caller is told. Each run is limited to 20 seconds.
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/temp_dir.h"

namespace {


// Room left in a log below the limit: less than any line the door writes.
constexpr std::size_t kRoomLeft = 24;
constexpr rlim_t kSizeLimit = 16 * 1024;

// Whole lines that fill a log up to kRoomLeft bytes below the limit.
std::string filledLog(char tag) {
  std::string text;
  const std::string line = std::string(62, tag) + "\r\n";
  while (text.size() + line.size() <= kSizeLimit - kRoomLeft) text += line;
  text += std::string(kSizeLimit - kRoomLeft - text.size() - 2, tag) + "\r\n";
  return text;
}

// A Wildcat node 1 for JOHN SMITH on COM1, with the list archive to
// download and a SEND.BAT that reports a Zmodem success without sending.
struct WildcatDoor : door::testing::BuiltDoor {
  WildcatDoor() {
    door::DoorConfig c = config();
    c.bbsType = 4;
    c.downloadDirectory = dir.path() + "/dl/";
    writeConfig(c);
    dir.write("dl/NOVRA124.ZIP", std::string(3000, 'z'));
    dir.write("SEND.BAT", "printf 'Z  30000 19200 bps 3000 cps   0 errors\\r\\n' >\"$DSZLOG\"\n");
    std::vector<std::string> lines(39);
    lines[0] = "COM1:";
    lines[1] = "19200";
    lines[3] = "1";
    lines[4] = "19200";
    lines[5] = "Y";
    lines[9] = "JOHN SMITH";
    lines[10] = "Town";
    lines[18] = "30";
    lines[33] = dir.path() + "/gen";
    std::string doorSys;
    for (const auto& l : lines) doorSys += l + "\r\n";
    dir.write("wc/DOOR.SYS", doorSys);
    dir.write("gen/.keep", "");
  }
  std::string doorLog() const { return log(); }
  std::string activityLog() const { return dir.read("gen/ACTIVITY.001"); }
};

// The door on an inherited socket, under the file-size limit when `limit`
// is set, with SIGXFSZ as the BBS leaves it: the door itself must keep the
// signal from ending it.
pid_t startDoor(const WildcatDoor& door, int lineFd, bool limit) {
  std::vector<std::string> words = door.args();
  words.back() = door.dir.path() + "/wc";
  const std::string dszLog = door.dir.file("dsz.log");
  novra_testing::ChildSetup setup;
  setup.line = lineFd;
  setup.env = {"DSZLOG=" + dszLog};
  if (limit) {
    setup.beforeExec = [] {
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit lim{kSizeLimit, kSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
    };
  }
  return novra_testing::startChild(words, setup);
}

struct Call {
  novra_testing::LinePeer caller;
  pid_t pid = -1;
  Call(const WildcatDoor& door, bool limit) {
    const int line = caller.openSocketPair();
    EXPECT_GE(line, 0);
    pid = startDoor(door, line, limit);
    ::close(line);
  }
  // The caller hangs up; the door's exit status.
  int hangUp() {
    ::close(caller.fd);
    caller.fd = -1;
    return novra_testing::finishChild(pid);
  }
  ~Call() {
    if (caller.fd >= 0) ::close(caller.fd);
  }
};

// The last bytes of a log, for a failure message that fits on a screen.
std::string tail(const std::string& log) { return log.substr(log.size() > 160 ? log.size() - 160 : 0); }

const std::string kDropped = "JOHN SMITH" + std::string(22, ' ') + " Dropped Carrier " + std::string(7, ' ') + " (";

TEST(FullLogProgram, DroppedCarrierOnAFullDiskLeavesEveryLogWholeForTheNextLine) {
  WildcatDoor door;
  const std::string doorLog = door.dir.write("NOVRADEX.LOG", filledLog('d')), activity = filledLog('a');
  door.dir.write("gen/ACTIVITY.001", activity);
  {
    Call call(door, true);
    ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
    EXPECT_EQ(call.hangUp(), 0);  // neither killed nor stuck on the full disk
  }
  EXPECT_TRUE(door.doorLog() == filledLog('d')) << tail(door.doorLog());
  EXPECT_TRUE(door.activityLog() == activity) << tail(door.activityLog());

  // Room again: the next lines start lines of their own.
  {
    Call call(door, false);
    ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
    EXPECT_EQ(call.hangUp(), 0);
  }
  const std::string log = door.doorLog();
  ASSERT_GT(log.size(), filledLog('d').size());
  EXPECT_EQ(log.compare(filledLog('d').size(), kDropped.size(), kDropped), 0) << tail(log);
  EXPECT_TRUE(log.ends_with("\r\n"));
  EXPECT_TRUE(door.activityLog() == activity + "      * Carrier Lost in NOVRADEX...\r\n") << tail(door.activityLog());
}

TEST(FullLogProgram, DownloadOnAFullDiskIsReportedAndTheSessionGoesOn) {
  WildcatDoor door;
  door.dir.write("NOVRADEX.LOG", filledLog('d'));
  door.dir.write("gen/ACTIVITY.001", filledLog('a'));
  Call call(door, true);
  ASSERT_TRUE(call.caller.waitFor("Command? ")) << call.caller.seen;
  call.caller.answer("D");
  ASSERT_TRUE(call.caller.waitFor("(Enter)=(N)? ")) << call.caller.seen;
  const std::size_t at = call.caller.seen.size();
  call.caller.answer("Z");
  ASSERT_TRUE(call.caller.waitFor("Command? ", at)) << call.caller.seen.substr(at);
  const std::string shown = call.caller.seen.substr(at);
  // The activity log's line and then NOVRADEX.LOG's did not fit: each is
  // reported as a failed write, and the transfer's result still follows.
  const std::size_t activityError = shown.find("ACTIVITY.001 (Error accessing file) (61)");
  const std::size_t doorLogError = shown.find("/NOVRADEX.LOG (Error accessing file) (61)");
  const std::size_t result = shown.find("Transfer Successful, John. (Avg cps: 3000)");
  EXPECT_NE(activityError, std::string::npos) << shown;
  EXPECT_NE(doorLogError, std::string::npos) << shown;
  EXPECT_NE(result, std::string::npos) << shown;
  EXPECT_LT(activityError, doorLogError);
  EXPECT_LT(doorLogError, result);

  const std::size_t again = call.caller.seen.size();
  call.caller.answer("Q");
  EXPECT_TRUE(call.caller.waitFor("NOVRADEX", again));  // the closing notice
  EXPECT_EQ(novra_testing::finishChild(call.pid), 0);
  EXPECT_TRUE(door.doorLog() == filledLog('d')) << tail(door.doorLog());
  EXPECT_TRUE(door.activityLog() == filledLog('a')) << tail(door.activityLog());
}

}  // namespace

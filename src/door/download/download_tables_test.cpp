// The download's rules as tables: PROTOCOL.DAT, the time estimate and the
// time check, DSZLOG's result line, the log texts, SEND.BAT's arguments and
// its line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "door/download/dsz_log.h"
#include "door/download/protocol_table.h"
#include "door/download/send_command.h"
#include "door/download/transfer_estimate.h"
#include "door/download/transfer_logs.h"
#include "door/session/door_config.h"
#include "door/session/testing/door_fixture.h"
#include "platform/files.h"

namespace door {
namespace {

TEST(ProtocolTable, FieldsFlagsAndEnds) {
  struct Case {
    const char* what;
    std::string bytes;
    bool errorCorrected;
    std::vector<std::string> letters;  // letter "|" description "|" B or T
  };
  const Case cases[] = {
      {"four fields", "Z,N,Zmodem,B\r\n", false, {"Z|Zmodem|B"}},
      {"blanks before a field are skipped, after it kept", " Z ,N,\t Zmodem  , b\r\n", false, {"Z |Zmodem  |B"}},
      {"missing fields are empty; more than four ignored", "X\r\nY,N,Ymodem,T,extra\r\n", false, {"X||T", "Y|Ymodem|T"}},
      {"Y is for error-correcting lines only", "H,y,HS/Link,T\r\nZ,N,Zmodem,T\r\n", false, {"Z|Zmodem|T"}},
      {"and offered on them", "H,Y,HS/Link,T\r\nZ,N,Zmodem,T\r\n", true, {"H|HS/Link|T", "Z|Zmodem|T"}},
      {"an empty line ends the list", "X,N,Xmodem,T\r\n\r\nZ,N,Zmodem,T\r\n", false, {"X|Xmodem|T"}},
      {"Ctrl-Z at the end of the last line", "X,N,Xmodem,T\r\nZ,N,Zmodem,B\x1a", false, {"X|Xmodem|T", "Z|Zmodem|B"}},
      {"a lone Ctrl-Z line ends it", "X,N,Xmodem,T\r\n\x1a", false, {"X|Xmodem|T"}},
      {"a line over 52 characters gives 52 and ends the reading",
       "A,N," + std::string(60, 'd') + "\r\nZ,N,Zmodem,T\r\n", false, {"A|" + std::string(48, 'd') + "|T"}},
      {"a line of exactly 52 goes on", "A,N," + std::string(46, 'd') + ",B\r\nZ,N,Zmodem,T\r\n", false,
       {"A|" + std::string(46, 'd') + "|B", "Z|Zmodem|T"}},
      {"LF line ends and no last line end", "X,N,Xmodem,T\nZ,N,Zmodem,T", false, {"X|Xmodem|T", "Z|Zmodem|T"}},
      {"an empty file", "", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Protocol& p : parseProtocolTable(c.bytes, c.errorCorrected))
      got.push_back(p.letter + "|" + p.description + "|" + (p.bannerBottom ? "B" : "T"));
    EXPECT_EQ(got, c.letters) << c.what;
  }
}

TEST(ProtocolTable, TwentyAtMostAndSkippedLinesDoNotCount) {
  std::string bytes = "H,Y,HS/Link,T\r\n";
  for (int i = 0; i < 25; ++i) bytes += std::string(1, static_cast<char>('A' + i)) + ",N,P,T\r\n";
  const auto table = parseProtocolTable(bytes, false);
  ASSERT_EQ(table.size(), kMaxProtocols);
  EXPECT_EQ(table.front().letter, "A");
  EXPECT_EQ(table.back().letter, "T");
}

TEST(ProtocolTable, AnyBytesAreSurvivable) {
  std::string bytes;
  std::uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>(x >> 24);
  }
  for (std::size_t len = 0; len < bytes.size(); len += 97) {
    const auto table = parseProtocolTable(std::string_view(bytes).substr(0, len), true);
    EXPECT_LE(table.size(), kMaxProtocols);
  }
}

TEST(TransferEstimate, SecondsAndText) {
  struct Case {
    std::int32_t size;
    int cps;
    std::int32_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {2000, 230, 8, "0.1 Minutes"},     {6900, 230, 30, "0.5 Minutes"},   {276000, 230, 1200, "20.0 Minutes"},
      {0, 230, 0, "0.1 Minutes"},        {230 * 65, 230, 65, "1.0 Minutes"}, {230 * 119, 230, 119, "1.9 Minutes"},
      {1600 * 210, 1600, 210, "3.5 Minutes"}, {100, 0, 100, "1.6 Minutes"},
  };
  for (const Case& c : cases) {
    const TransferEstimate e = estimateTransfer(c.size, c.cps);
    EXPECT_EQ(e.seconds, c.seconds) << c.size;
    EXPECT_EQ(e.text, c.text) << c.size;
  }
}

TEST(TransferEstimate, TimeCheckInWholeMinutes) {
  const std::int32_t now = 40000;
  EXPECT_TRUE(transferFitsTime(59, now, now + 59));
  EXPECT_FALSE(transferFitsTime(60, now, now + 59));
  EXPECT_TRUE(transferFitsTime(119, now, now + 60));
  EXPECT_TRUE(transferFitsTime(0, now, now));
  EXPECT_TRUE(transferFitsTime(30, now, now - 30));    // -30 s truncates toward zero: 1 minute left
  EXPECT_FALSE(transferFitsTime(30, now, now - 60));
}

TEST(DszLog, ResultLine) {
  struct Case {
    std::string line;
    bool success;
    const char* errors;
    const char* cps;
    bool carrierLost;
  };
  const Case cases[] = {
      {"Z  46532  2400 bps  229 cps   0 errors     0 1024 C:\\NOVRA124.ZIP -1", true, "0", "229", false},
      {"z  46532 19200 bps 1722 cps  12 errors", true, "12", "1722", false},
      {"E  46532  2400 bps  229 cps   3 errors", false, "3", "", false},
      {"L  46532  2400 bps    0 cps   0 errors", false, "0", "", true},
      {"S", true, "0", "", false},
      {"Z                  12   ", true, "0", "12", false},
      {"Z  46532  2400 bps  229 cps  xx errors", true, "0", "229", false},
      {"", false, "0", "", false},
  };
  for (const Case& c : cases) {
    const TransferResult r = parseDszLine(dszFirstLine(c.line));
    EXPECT_EQ(r.success, c.success) << c.line;
    EXPECT_EQ(r.errors, c.errors) << c.line;
    EXPECT_EQ(r.cps, c.cps) << c.line;
    EXPECT_EQ(r.carrierLost, c.carrierLost) << c.line;
    EXPECT_EQ(r.doorVerb, c.success ? " Downloaded " : " Aborted -- ") << c.line;
    EXPECT_EQ(r.callerVerb, c.success ? " Completed using " : " Aborted using ") << c.line;
  }
  EXPECT_EQ(dszFirstLine("z first\r\nE second"), "Z FIRST");
  EXPECT_EQ(dszFirstLine(std::string(200, 'a')), std::string(128, 'A'));
  EXPECT_EQ(dszFirstLine("Z line\x1a"), "Z LINE");
}

TEST(DszLog, MissingFileAndAnyBytes) {
  novra_testing::TempDir dir;
  const TransferResult missing = readDszLog(dir.path() + "/none.log");
  EXPECT_FALSE(missing.success);
  EXPECT_EQ(missing.errors, "0");
  // A pipe where the log should be is no result, and no wait.
  const std::string fifo = dir.path() + "/fifo.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(readDszLog(fifo).success);
  std::string bytes;
  std::uint32_t x = 99;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1664525u + 1013904223u;
    bytes += static_cast<char>(x >> 24);
  }
  for (std::size_t at = 0; at + 140 < bytes.size(); at += 37) {
    const std::string path = dir.write("dsz.log", bytes.substr(at, 140));
    const TransferResult r = readDszLog(path);
    EXPECT_LE(r.cps.size(), 4u);
  }
}

TEST(TransferLogs, Texts) {
  const TransferResult ok = parseDszLine("Z  46532  2400 bps  229 cps   2 errors");
  const TransferResult bad = parseDszLine("E  46532  2400 bps  229 cps   3 errors");
  const TransferRecord good{"NOVRA124.ZIP", "Z", ok};
  const TransferRecord failed{"NOVRA124.ZIP", "X", bad};
  EXPECT_EQ(bbsLogText(bbs::PcBoard, good), "(D) NOVRA124.ZIP Completed using Z  T/E=2  CPS=229");
  EXPECT_EQ(bbsLogText(bbs::PcBoard, failed), "(D) NOVRA124.ZIP Aborted using X  T/E=3");
  EXPECT_EQ(bbsLogText(bbs::Wildcat, good), "File [NOVRA124.ZIP] downloaded from (NOVRADEX) via (Z) (CPS = 229)");
  EXPECT_EQ(bbsLogText(bbs::Wildcat, failed), "Download cancelled by caller for file: NOVRA124.ZIP");
  for (int type : {2, 3, 5, 6, 7}) EXPECT_EQ(bbsLogText(type, good), "") << type;
  EXPECT_EQ(doorLogText(good), " Downloaded NOVRA124.ZIP");
  EXPECT_EQ(doorLogText(TransferRecord{"A.ZIP", "Z", bad}), " Aborted -- A.ZIP       ");
  const platform::WallTime when{{1992, 12, 20}, 14 * 3600 + 5 * 60 + 59};
  EXPECT_EQ(pcboardDownloadRecord("JOHN SMITH", when, good), "(D),JOHN SMITH,12-20-1992,14:05,NOVRA124.ZIP,Z,2,229\r\n");
  EXPECT_EQ(pcboardDownloadRecord("JOHN SMITH", when, TransferRecord{"A\nB.ZIP", "Z", ok}),
            "(D),JOHN SMITH,12-20-1992,14:05,A B.ZIP,Z,2,229\r\n");
}

// The lines a transfer leaves, by BBS type, in a door of the test fixture.
TEST(TransferLogs, WhereTheyGo) {
  for (int type : {1, 3, 4}) {
    testing::DoorFixture f(14 * 3600 + 5 * 60, {1992, 12, 20});
    Door& d = *f.door;
    d.config.bbsType = type;
    d.programDirectory = f.dir.path() + "/";
    d.commReady = true;
    d.session.fullName = "JOHN SMITH";
    d.session.node = 3;
    d.session.nodeText = "3";
    d.session.bbsLogPath = f.writeSystemFile("CALLER", "");
    d.session.downloadLogPath = f.writeSystemFile("DOWNLOAD.TXT", "");
    logTransfer(d, TransferRecord{"NOVRA124.ZIP", "Z", parseDszLine("Z  46532  2400 bps  229 cps   0 errors")});

    std::string door, caller, downloads;
    platform::readWholeFile(d.programDirectory + "NOVRADEX.LOG", door);
    platform::readWholeFile(d.session.bbsLogPath, caller);
    platform::readWholeFile(d.session.downloadLogPath, downloads);
    EXPECT_EQ(downloads, type == 1 ? "(D),JOHN SMITH,12-20-1992,14:05,NOVRA124.ZIP,Z,0,229\r\n" : "") << type;
    const std::string expected = type == 1   ? "(D) NOVRA124.ZIP Completed using Z  T/E=0  CPS=229"
                                 : type == 4 ? "* File [NOVRA124.ZIP] downloaded from (NOVRADEX) via (Z) (CPS = 229)"
                                             : "";
    EXPECT_EQ(caller.empty(), expected.empty()) << type;
    EXPECT_NE(caller.find(expected), std::string::npos) << type;
  }
}

TEST(TransferLogs, NothingInTestModeAndNoDownloadFileUnlessItExists) {
  testing::DoorFixture f;
  Door& d = *f.door;
  d.config.bbsType = bbs::PcBoard;
  d.programDirectory = f.dir.path() + "/";
  d.session.downloadLogPath = f.dir.path() + "/pcb/DOWNLOAD.TXT";
  logTransfer(d, TransferRecord{"NOVRA124.ZIP", "Z", parseDszLine("Z")});
  EXPECT_FALSE(platform::fileExists(d.session.downloadLogPath));
  d.session.testMode = true;
  platform::deleteFile(d.programDirectory + "NOVRADEX.LOG");
  logTransfer(d, TransferRecord{"NOVRA124.ZIP", "Z", parseDszLine("Z")});
  EXPECT_FALSE(platform::fileExists(d.programDirectory + "NOVRADEX.LOG"));
}

TEST(SendArguments, SevenValuesThenTheLine) {
  testing::DoorFixture f;
  Door& d = *f.door;
  d.programDirectory = f.dir.path() + "/";
  CallerSession& s = d.session;
  s.connectSpeed = "14400";
  s.dteSpeed = "38400";
  s.portNumber = 2;
  s.baseText = "02F8";
  s.irqText = "3";
  const std::string odd = f.dir.path() + "/dl/NOVRA 1;$(touch x)`id`'\".ZIP";
  const LineHandover fd{"3", 15, false};
  EXPECT_EQ(sendArguments(d, odd, "Z", fd),
            (std::vector<std::string>{"/bin/sh", f.dir.path() + "/SEND.BAT", "14400", "2", odd, "Z", "02F8", "3",
                                      "38400", "3"}));
  s.local = true;
  EXPECT_EQ(sendArguments(d, "/x/F.ZIP", "X", LineHandover{}),
            (std::vector<std::string>{"/bin/sh", f.dir.path() + "/SEND.BAT", "9600", "0", "/x/F.ZIP", "X", "", "",
                                      "38400", ""}));
  const platform::RunOptions o = sendRunOptions(fd);
  EXPECT_EQ(o.lineFd, 15);
  EXPECT_TRUE(o.stdinFromNull);
  EXPECT_FALSE(sendRunOptions(LineHandover{"stdio", {}, true}).stdinFromNull);
}

// A line that only says which descriptors it reads and carries the call on.
class HandedLine final : public platform::CallerLine {
 public:
  HandedLine(int pollFd, int connectionFd) : poll_(pollFd), connection_(connectionFd) {}
  bool carrierLost() override { return false; }
  bool bytesWaiting() override { return false; }
  int readByte() override { return -1; }
  void write(std::string_view) override {}
  void flushInput() override {}
  void close() override {}
  int pollFd() const override { return poll_; }
  int connectionFd() const override { return connection_; }

 private:
  int poll_;
  int connection_;
};

TEST(SendCommand, EveryLineWithDescriptorsGoesThroughTheRelay) {
  struct Case {
    const char* what;
    const char* lineName;
    bool telnet;
    int pollFd;
    int connectionFd;
    platform::RelayLine expected;
  };
  const Case cases[] = {
      {"inherited telnet socket", "fd:3", true, 3, 3, {3, 3, true, true}},
      {"loopback tcp", "tcp:2323", true, 7, 7, {7, 7, true, true}},
      {"loopback unix", "unix:/run/bbs.sock", true, 8, 8, {8, 8, true, true}},
      {"stdio reads 0 and writes 1", "stdio", true, 0, 0, {0, 1, true, true}},
      {"stdio without telnet", "stdio", false, 0, 0, {0, 1, false, true}},
      {"a plain socket", "fd:3", false, 3, 3, {3, 3, false, true}},
      {"a device: the descriptor the door reads; SIGHUP is not the caller's", "/dev/ttyS0", false, 5, -1,
       {5, 5, false, false}},
      {"a line without descriptors is the program's", "fd:3", false, -1, -1, {-1, -1, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandedLine line(c.pollFd, c.connectionFd);
    platform::LineRequest request;
    request.lineName = c.lineName;
    request.telnet = c.telnet;
    const platform::RelayLine r = relayLineFor(&line, request);
    EXPECT_EQ(r.in, c.expected.in);
    EXPECT_EQ(r.out, c.expected.out);
    if (r.in < 0) continue;
    EXPECT_EQ(r.telnet, c.expected.telnet);
    EXPECT_EQ(r.hangupSignal, c.expected.hangupSignal);
    EXPECT_EQ(r.watchCarrier, !c.expected.hangupSignal);
  }
  platform::LineRequest telnet;
  telnet.lineName = "fd:3";
  telnet.telnet = true;
  EXPECT_EQ(relayLineFor(nullptr, telnet).in, -1);
  const LineHandover relayed = relayHandover(9);
  // Whatever its number in the door, the script reaches the line as <&3.
  EXPECT_EQ(relayed.argument, "3");
  EXPECT_EQ(sendRunOptions(relayed).lineFd, 9);
  EXPECT_TRUE(sendRunOptions(relayed).stdinFromNull);
  // Ended whole with the call; nothing it prints reaches the caller's line.
  EXPECT_TRUE(sendRunOptions(relayed).ownGroup);
  EXPECT_TRUE(sendRunOptions(relayed).discardOutput);
}

}  // namespace
}  // namespace door

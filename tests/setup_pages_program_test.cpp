// The setup pages in docs/, taken at their word: each page's door entry
// (its block marked `door-entry`) starts the built novradex the way that
// BBS package starts a door: the command line with the package's
// placeholders filled in, the drop file as the package writes it, and the
// caller's line as the package hands it over (standard I/O on a socket or a
// pty, an inherited socket named in DOOR32.SYS, a loopback port the door
// connects to). ENiGMA½ and Synchronet run the entries through imitations
// of their door launchers (testing/enigma_host, testing/synchronet_host).
// The pages for no BBS at all are run with the real `telnet` client,
// through socat or as systemd and inetd start the door. Every run of a BBS
// entry shows the menu, answers one search, sends the list archive to real
// rz at the caller's end (behind a telnet client where the caller's
// connection is telnet), and ends cleanly with Q.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/session/testing/built_door.h"
#include "listgen/list_generator.h"
#include "testing/enigma_host.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_pair.h"
#include "testing/pty_program.h"
#include "testing/synchronet_host.h"
#include "testing/zmodem_caller.h"

namespace {

namespace fs = std::filesystem;
using novra_testing::LinePeer;

// ---------------------------------------------------------------- the pages

std::string pageText(const std::string& page) {
  std::ifstream in(std::string(NOVRA_TEST_SOURCE_DIR) + "/docs/" + page, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The body of the fenced block whose info words hold "door-entry" followed
// by `tag` (no tag: the page's only entry); empty when there is none.
std::string doorEntry(const std::string& page, const std::string& tag = "") {
  std::istringstream lines(pageText(page));
  std::string body, line;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (inside) {
      if (line.rfind("```", 0) == 0) return body;
      body += line + "\n";
      continue;
    }
    if (line.rfind("```", 0) != 0) continue;
    std::istringstream words(line.substr(3));
    std::vector<std::string> info;
    for (std::string w; words >> w;) info.push_back(w);
    for (std::size_t i = 0; i < info.size(); ++i) {
      if (info[i] != "door-entry") continue;
      const std::string given = i + 1 < info.size() ? info[i + 1] : "";
      inside = given == tag;
    }
  }
  return "";
}

std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The value of a setting in the entry, in whichever way the package writes
// it: "Name   value" (menu editors), "name: value" (hjson), "name = value"
// (ini, toml; toml's quotes removed) or "Name=value" (systemd).
std::string setting(const std::string& entry, const std::string& name) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    line = trimmed(line);
    if (line.rfind(name, 0) != 0 || line.size() == name.size()) continue;
    std::string rest = line.substr(name.size());
    const char next = rest[0];
    if (next != ' ' && next != ':' && next != '=') continue;
    rest = trimmed(rest);
    if (!rest.empty() && (rest[0] == ':' || rest[0] == '=')) rest = trimmed(rest.substr(1));
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
  }
  return "";
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// ------------------------------------------------- the door and the caller

// What the placeholders of an entry stand for in one run.
struct Slots {
  std::string doorDir;  // for /srv/novradex, the door directory of every page
  std::string bbsDir;   // for the BBS's own directory (/srv/magicka, /opt/maximus)
  std::string dropDir;  // where the BBS wrote the drop file, without a trailing '/'
  std::string node = "1";
  std::string socketFd = "7";  // the caller's socket in an inherited-socket start
  std::string port;            // a loopback port

  std::string paths(std::string s) const {
    replaceAll(s, "/srv/novradex", doorDir);
    replaceAll(s, "/srv/magicka", bbsDir);
    replaceAll(s, "/opt/maximus", bbsDir);
    return s;
  }
};

// A door directory of the built programs with a generated list and
// NOVRADEX.CNF for the BBS type the page names.
// The download directory holds the list archive the caller downloads.
struct Door : door::testing::BuiltDoor {
  std::string firstPhone;  // a listing's phone number, to search its area code
  const std::string archive = novra_testing::bytesEveryLineMustCarry(64 * 1024);

  explicit Door(int bbsType) {
    door::DoorConfig c = config();
    c.bbsType = bbsType;
    if (bbsType == 8) c.dropFileName = "DOOR32.SYS";
    c.downloadDirectory = dir.path() + "/dl/";
    writeConfig(c);
    dir.write("dl/NOVRA124.ZIP", archive);
    dir.write("in/.keep", "");
    listgen::ListOptions o;
    o.listings = 200;
    o.seed = 1992;
    const std::string list = listgen::makeList(o);
    dir.write("NOVRA123.LST", list);
    std::smatch m;
    if (std::regex_search(list, m, std::regex(R"(\n(\d{3}-\d{3}-\d{4}))"))) firstPhone = m[1];
  }
};

// DOOR.SYS in the 52 lines BBS packages write, for JOHN SMITH with 60
// minutes and ANSI graphics.
std::string doorSys(const std::string& comPort, const std::string& node, const std::string& eol) {
  const std::vector<std::string> lines = {
      comPort, "38400", "8", node, "38400", "Y", "N", "Y", "Y", "JOHN SMITH", "Springfield", "000-000-0000",
      "000-000-0000", "", "10", "5", "12-01-26", "3600", "60", "GR", "25", "N", "", "", "", "1", "", "0", "0",
      "0", "99999", "01-01-71", "", "", "Sysop", "john", "00:00", "Y", "N", "Y", "7", "0", "01-01-71", "00:00",
      "00:00", "32768", "0", "0", "0", "None.", "0", "0"};
  std::string text;
  for (const std::string& l : lines) text += l + eol;
  return text;
}

// DOOR32.SYS for a caller on socket `fd`, 60 minutes left: comm type 2 and
// the time in minutes as most packages write it; WWIV on Linux writes comm
// type 0 and the time in seconds; Maximus names the emulation ("ANSI").
struct Door32Lines {
  std::string commType = "2";
  std::string software;
  std::string timeLeft = "60";
  std::string emulation = "1";
};
std::string door32Sys(const std::string& fd, const Door32Lines& d, const std::string& node, const std::string& eol) {
  std::string text;
  for (const std::string& l : {d.commType, fd, std::string("38400"), d.software, std::string("1"),
                               std::string("John Smith"), std::string("john"), std::string("10"), d.timeLeft,
                               d.emulation, node})
    text += l + eol;
  return text;
}

// The caller's side of one run: the menu, a search of the area code of
// the list's first listing, its listings, then Q and the closing notice.
// A caller on a raw telnet connection (`telnet`) sends its window size
// (IAC SB NAWS 80 x 25 IAC SE, with a printable 'P' in it) inside the
// search, which the door must take out.
// Past the welcome pause (the peer presses Enter there, once) to the menu.
void reachMenu(LinePeer& caller) { ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen; }

// The search, back to the menu: N at each More?, then Enter alone at the
// question for another area code.
void search(LinePeer& caller, const std::string& phone, bool telnet) {
  ASSERT_NO_FATAL_FAILURE(reachMenu(caller));
  ASSERT_NE(caller.seen.find("By area code"), std::string::npos) << caller.seen;  // the menu
  std::size_t at = caller.seen.size();
  const std::string windowSize("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9);
  caller.answer("A" + (telnet ? windowSize : "") + " " + phone.substr(0, 3));
  ASSERT_TRUE(caller.waitFor(phone, at)) << caller.seen.substr(at);
  const std::string more = "More? ", question = "(Enter)=none? ";
  for (;;) {
    std::size_t m = std::string::npos, q = std::string::npos;
    ASSERT_TRUE(caller.waitUntil([&] {
      m = caller.seen.find(more, at);
      q = caller.seen.find(question, at);
      return m != std::string::npos || q != std::string::npos;
    })) << caller.seen.substr(at);
    if (q < m) {
      at = q + question.size();
      caller.send("\r");
      break;
    }
    at = m + more.size();
    caller.send("N\r");
  }
  ASSERT_TRUE(caller.waitFor("Command? ", at)) << caller.seen.substr(at);
}

void quit(LinePeer& caller) {
  const std::size_t at = caller.seen.size();
  caller.answer("Q");
  EXPECT_TRUE(caller.waitFor("NOVRADEX", at)) << caller.seen.substr(at);  // the closing notice
}

void searchAndQuit(LinePeer& caller, const std::string& phone, bool telnet = false) {
  search(caller, phone, telnet);
  if (::testing::Test::HasFatalFailure()) return;
  quit(caller);
}

// At the menu: D, Zmodem, rz at the caller's end (behind a telnet client
// when `telnet`), the result, the menu again; the archive arrives whole.
// After a search D asks which file: the archive is (1). The result comes
// from the DSZLOG the host names or, where it names none, the call's own.
struct DownloadRun {
  bool telnet = false;
  bool afterSearch = true;
  const char* firstName = "John";  // as the drop file names the caller
};
void download(LinePeer& caller, const Door& door, const DownloadRun& how) {
  const bool telnet = how.telnet;
  const std::size_t at = caller.seen.size();
  caller.answer("D");
  if (how.afterSearch) {
    ASSERT_TRUE(caller.waitFor("Select the file NUMBER to download (Enter)=none? ", at)) << caller.seen.substr(at);
    caller.answer("1");
  }
  ASSERT_TRUE(caller.waitFor("Select protocol, (V)erify, (Enter)=(", at)) << caller.seen.substr(at);
  ASSERT_TRUE(caller.waitFor(")? ", caller.seen.find("(Enter)=(", at))) << caller.seen.substr(at);
  caller.answer("Z");
  // The line's end may come as CR CR LF, from a host that puts a CR before every LF.
  ASSERT_TRUE(caller.waitFor("(CTRL X (Several times) to abort)\r", at)) << caller.seen.substr(at);
  const std::size_t lineEnd = caller.seen.find("to abort)", at);
  ASSERT_TRUE(caller.waitFor("\n", lineEnd)) << caller.seen.substr(at);
  const std::size_t transfer = caller.seen.find('\n', lineEnd) + 1;
  const novra_testing::Reception rz = novra_testing::receiveFile(caller.fd, door.dir.file("in"), telnet);
  EXPECT_TRUE(rz.ended);
  EXPECT_EQ(rz.status, 0);
  caller.seen += rz.afterEnd;
  EXPECT_TRUE(caller.waitFor("Transfer Successful, " + std::string(how.firstName) + ". (Avg cps: ", transfer))
      << caller.seen.substr(transfer);
  ASSERT_TRUE(caller.waitFor("Command? ", transfer)) << caller.seen.substr(transfer);
  const std::string received = door.dir.read("in/NOVRA124.ZIP");
  EXPECT_EQ(received.size(), door.archive.size());
  EXPECT_TRUE(received == door.archive) << "the received file differs";
  EXPECT_NE(door.log().find(" Downloaded NOVRA124.ZIP ("), std::string::npos) << door.log();
}

// A loopback listener on a port of the system's choosing.
struct Listener {
  int fd = -1;
  std::string port;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 4) != 0) return;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = std::to_string(ntohs(a.sin_port));
  }
  ~Listener() {
    if (fd >= 0) ::close(fd);
  }
  // The next connection, or -1 after 20 seconds.
  int accept() const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) != 1) return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// A port nobody listens on now, for a program that opens its own listener.
std::string freePort() { return Listener().port; }

// Whether something listens on the loopback `port` (from /proc/net/tcp),
// waiting up to 20 seconds.
bool waitForListener(const std::string& port) {
  char hex[8];
  std::snprintf(hex, sizeof hex, ":%04X", static_cast<unsigned>(std::stoi(port)));
  for (int i = 0; i < 400; ++i) {
    std::ifstream tcp("/proc/net/tcp");
    for (std::string line; std::getline(tcp, line);) {
      std::istringstream f(line);
      std::string slot, local, remote, state;
      f >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == hex) return true;
    }
    ::poll(nullptr, 0, 50);
  }
  return false;
}

// ------------------------------------------------ doors started by a BBS

// How the package hands the caller to the door.
enum class Line {
  StdioSocket,  // standard input and output are the caller's socket
  Pty,          // standard input and output are a pty that carries the caller
  Inherited,    // the caller's socket stays open as descriptor Slots::socketFd
  ConnectBack,  // the door connects to the BBS's loopback port
  Hosted,       // the imitation of the package's door launcher starts it
};

// What the package runs for the entry: the words, the environment, the
// working directory.
struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::string workDir;
};

struct BbsCase {
  const char* name;
  const char* page;
  const char* tag;
  int bbsType;
  Line line;
  const char* dropFile;  // its name, relative to Slots::bbsDir
  std::string (*dropText)(const Slots&);
  Launch (*launch)(const std::string& entry, const Slots&);
  bool colour = false;  // the caller's ANSI colour, as the drop file says
  // Line::Hosted: starts the entry through the package's imitation.
  bool (*hosted)(novra_testing::HostedCall&, const std::string& entry, const Slots&) = nullptr;
};

// The abracadabra entry's settings as ENiGMA½ reads them; it fills in
// {dropFileDir}, {node} and {srvPort} itself.
bool enigma(novra_testing::HostedCall& call, const std::string& entry, const Slots& r) {
  novra_testing::EnigmaDoor d;
  d.io = setting(entry, "io");
  d.cmd = r.paths(setting(entry, "cmd"));
  const std::string args = setting(entry, "args");
  const std::regex quoted("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(args.begin(), args.end(), quoted); it != std::sregex_iterator(); ++it)
    d.args.push_back(r.paths((*it)[1]));
  const std::string env = setting(entry, "env");
  if (!env.empty()) {
    d.env.emplace();
    const std::regex pair(R"((\w+):\s*"([^"]*)\")");
    for (auto it = std::sregex_iterator(env.begin(), env.end(), pair); it != std::sregex_iterator(); ++it)
      d.env->push_back((*it)[1].str() + "=" + r.paths((*it)[2]));
  }
  d.cwd = r.paths(setting(entry, "cwd"));
  d.dropFileDir = r.dropDir;
  d.node = r.node;
  return novra_testing::startUnderEnigma(call, d);
}

// The door's settings in SCFG as Synchronet reads them; it writes the drop
// file into the node directory itself. Only "Untranslated" is imitated.
bool synchronet(novra_testing::HostedCall& call, const std::string& entry, const Slots& r) {
  const std::string io = setting(entry, "I/O Method");
  EXPECT_NE(io.find("Untranslated"), std::string::npos) << "Translate Character Set must be No: " << io;
  EXPECT_EQ(setting(entry, "Native Executable"), "Yes");
  EXPECT_EQ(setting(entry, "Place Drop File In"), "Node Directory");
  novra_testing::SynchronetDoor d;
  d.commandLine = r.paths(setting(entry, "Command Line"));
  d.startupDir = r.paths(setting(entry, "Start-up Directory"));
  d.standardIo = io.rfind("Standard", 0) == 0;
  d.door32 = setting(entry, "BBS Drop File Type").rfind("DOOR32.SYS", 0) == 0;
  d.nodeDir = r.dropDir + "/";
  d.node = std::stoi(r.node);
  return novra_testing::startUnderSynchronet(call, d);
}

Launch mystic(const std::string& entry, const Slots& r) {
  if (setting(entry, "Command").rfind("DG ", 0) != 0) return {};  // DG writes DOOR.SYS
  std::string data = setting(entry, "Data");
  replaceAll(data, "%P", r.dropDir + "/");
  replaceAll(data, "%N", r.node);
  return {{"/bin/sh", "-c", r.paths(data)}, {}, r.bbsDir};
}

Launch wwiv(const std::string& entry, const Slots& r) {
  std::string command = setting(entry, "Filename");
  replaceAll(command, "%I", r.dropDir);
  replaceAll(command, "%N", r.node);
  replaceAll(command, "%H", r.socketFd);
  // WWIV runs a chain's command line with bash, in its own directory when
  // the chain launches from the BBS root.
  if (setting(entry, "Launch From") != "BBS Root Directory") return {};
  return {{"/bin/bash", "-c", r.paths(command)}, {}, r.bbsDir};
}

// Magicka runs a socket-mode door's line with the shell, the node and the
// socket appended.
Launch magicka(const std::string& entry, const Slots& r) {
  return {{"/bin/sh", "-c", r.paths(setting(entry, "command")) + " " + r.node + " " + r.socketFd}, {}, r.bbsDir};
}

Launch maximus(const std::string& entry, const Slots& r) {
  return {{"/bin/sh", "-c", r.paths(setting(entry, "arguments"))}, {}, r.bbsDir};
}

// Mystic on Linux writes line feeds only.
std::string mysticDoorSys(const Slots& r) { return doorSys("COM1:", r.node, "\n"); }
std::string bbsDoorSys(const Slots& r) { return doorSys("COM1:", r.node, "\r\n"); }
// WWIV writes DOOR.SYS with CR LF and its COM port without the colon.
std::string wwivDoorSys(const Slots& r) { return doorSys("COM1", r.node, "\r\n"); }
std::string wwivDoor32(const Slots& r) {
  return door32Sys(r.socketFd, {.commType = "0", .software = "WWIV 5.9.0", .timeLeft = "3540"}, r.node, "\n");
}
std::string magickaDoor32(const Slots& r) { return door32Sys(r.socketFd, {.software = "Magicka 0.14"}, r.node, "\r\n"); }
std::string maximusDoor32(const Slots& r) {
  return door32Sys(r.socketFd, {.software = "My Maximus BBS", .emulation = "ANSI"}, r.node, "\n");
}

const BbsCase kBbsCases[] = {
    // One NOVRADEX.CNF of BBS type 3 serves both Synchronet entries.
    {"SynchronetStandardIo", "synchronet.md", "stdio", 3, Line::Hosted, "node1/DOOR.SYS", nullptr, nullptr, false,
     synchronet},
    {"SynchronetSocket", "synchronet.md", "socket", 3, Line::Hosted, "node1/DOOR32.SYS", nullptr, nullptr, true,
     synchronet},
    {"EnigmaStandardIo", "enigma.md", "stdio", 3, Line::Hosted, "drop/node1/DOOR.SYS", bbsDoorSys, nullptr, false,
     enigma},
    {"EnigmaSocket", "enigma.md", "socket", 3, Line::Hosted, "drop/node1/DOOR.SYS", bbsDoorSys, nullptr, false,
     enigma},
    {"Mystic", "mystic.md", "", 3, Line::StdioSocket, "temp1/DOOR.SYS", mysticDoorSys, mystic},
    {"WwivStandardIo", "wwiv.md", "stdio", 3, Line::Pty, "temp/door.sys", wwivDoorSys, wwiv},
    {"WwivSocket", "wwiv.md", "socket", 3, Line::Inherited, "temp/door32.sys", wwivDoor32, wwiv, true},
    {"Magicka", "magicka.md", "", 8, Line::Inherited, "node1/door32.sys", magickaDoor32, magicka, true},
    {"Maximus", "maximus.md", "", 8, Line::Inherited, "run/tmp/node01/door32.sys", maximusDoor32, maximus, true},
};

class SetupPageEntry : public ::testing::TestWithParam<BbsCase> {};

TEST_P(SetupPageEntry, StartsTheDoorAsThePackageDoes) {
  const BbsCase& c = GetParam();
  const std::string entry = doorEntry(c.page, c.tag);
  ASSERT_FALSE(entry.empty()) << c.page << " has no door-entry block " << c.tag;

  Door door(c.bbsType);
  Slots run;
  run.doorDir = door.dir.path();
  run.bbsDir = door.dir.path() + "/bbs";
  const std::string dropFile = std::string("bbs/") + c.dropFile;
  run.dropDir = door.dir.path() + "/" + dropFile.substr(0, dropFile.rfind('/'));
  Listener listener;  // the BBS's loopback port, for a door that connects back
  run.port = listener.port;
  door.dir.write(dropFile.substr(0, dropFile.rfind('/')) + "/.keep", "");
  if (c.dropText != nullptr) door.dir.write(dropFile, c.dropText(run));
  if (c.line == Line::Hosted) {
    novra_testing::HostedCall call;
    ASSERT_TRUE(c.hosted(call, entry, run)) << c.page << ": the door did not start";
    search(call.caller, door.firstPhone, true);
    ASSERT_FALSE(HasFatalFailure());
    download(call.caller, door, {.telnet = true});
    ASSERT_FALSE(HasFatalFailure());
    quit(call.caller);
    if (c.colour) {
      EXPECT_NE(call.caller.seen.find("\x1b["), std::string::npos) << "no ANSI colour";
    }
    EXPECT_EQ(call.end(), 0);
    EXPECT_EQ(door.log().find("Dropped Carrier"), std::string::npos) << door.log();
    return;
  }
  const Launch launch = c.launch(entry, run);
  ASSERT_FALSE(launch.argv.empty()) << c.page << ": the entry does not start the door as this test knows it";
  std::string shown;
  for (const std::string& w : launch.argv) shown += " [" + w + "]";
  SCOPED_TRACE("runs" + shown);

  LinePeer caller;
  novra_testing::PtyPair pty;
  novra_testing::ChildSetup setup;
  setup.env = launch.env;
  setup.workDir = launch.workDir;
  int doorsEnd = -1;  // the door's end of a socket pair, closed here once it runs
  switch (c.line) {
    case Line::StdioSocket:
      doorsEnd = caller.openSocketPair();
      setup.in = setup.out = doorsEnd;
      break;
    case Line::Pty:
      caller.fd = pty.master;
      setup.terminal = pty.slave;
      break;
    case Line::Inherited: {
      doorsEnd = caller.openSocketPair();
      const int target = std::stoi(run.socketFd);
      setup.beforeExec = [doorsEnd, target] {
        ::dup2(doorsEnd, target);
        ::fcntl(target, F_SETFD, 0);
      };
      break;
    }
    case Line::ConnectBack:
    case Line::Hosted:
      break;
  }
  const pid_t pid = novra_testing::startChild(launch.argv, setup);
  if (doorsEnd >= 0) ::close(doorsEnd);
  if (c.line == Line::ConnectBack) caller.fd = listener.accept();
  ASSERT_GE(caller.fd, 0) << "the door never connected";

  const bool telnet = c.line == Line::Inherited;
  search(caller, door.firstPhone, telnet);
  ASSERT_FALSE(HasFatalFailure());
  download(caller, door, {.telnet = telnet});
  ASSERT_FALSE(HasFatalFailure());
  quit(caller);
  if (c.colour) {
    EXPECT_NE(caller.seen.find("\x1b["), std::string::npos) << "no ANSI colour: " << caller.seen;
  }
  EXPECT_EQ(novra_testing::finishChild(pid, &caller), 0);
  EXPECT_EQ(door.log().find("Dropped Carrier"), std::string::npos) << door.log();
  if (c.line != Line::Pty) ::close(caller.fd);
}

INSTANTIATE_TEST_SUITE_P(Packages, SetupPageEntry, ::testing::ValuesIn(kBbsCases),
                         [](const ::testing::TestParamInfo<BbsCase>& p) { return std::string(p.param.name); });

// ------------------------------------------- a door with no BBS in front

// The door straight on a telnet port; a real `telnet` on a pty is the
// caller.
enum class Front { Systemd, Inetd, Socat };

struct DirectCase {
  const char* name;
  Front front;
};

class DirectTelnetEntry : public ::testing::TestWithParam<DirectCase> {};

// One run of the page: its drop file written as the page says, and the
// door on a telnet port as the front starts it: socat listening, or
// systemd or inetd starting the door on each connection they accept.
struct DirectRun {
  Door door{3};
  Slots run;
  Listener listener;  // the listening socket systemd or inetd holds
  std::string port;
  pid_t doorPid = -1, socatPid = -1;

  // The drop file, and socat when it is the front; false (the failure
  // reported) when the page does not give what the test needs.
  bool prepare(Front front) {
    run.doorDir = door.dir.path();
    port = listener.port;
    const std::string drop = doorEntry("direct.md", "drop");
    EXPECT_FALSE(drop.empty());
    EXPECT_EQ(novra_testing::runHeadless({"/bin/sh", "-c", run.paths(drop)}).status, 0);
    EXPECT_NE(door.dir.read("drop/DOOR.SYS").find("GUEST CALLER\r\n"), std::string::npos);
    if (front != Front::Socat) return !::testing::Test::HasFailure();
    std::string line = doorEntry("direct.md", "socat");
    EXPECT_FALSE(line.empty());
    port = freePort();
    replaceAll(line, "2323", port);
    socatPid = novra_testing::startChild({"/bin/sh", "-c", run.paths(line)}, novra_testing::ChildSetup{});
    EXPECT_TRUE(waitForListener(port)) << "socat is not listening";
    return !::testing::Test::HasFailure();
  }

  // systemd or inetd: the door on the next connection to the listener.
  bool startDoor(Front front) {
    const int connection = listener.accept();
    EXPECT_GE(connection, 0);
    if (connection < 0) return false;
    novra_testing::ChildSetup setup;
    setup.in = setup.out = connection;
    std::vector<std::string> argv;
    if (front == Front::Systemd) {
      const std::string unit = doorEntry("direct.md", "service-unit");
      EXPECT_EQ(setting(doorEntry("direct.md", "socket-unit"), "Accept"), "yes");
      EXPECT_EQ(setting(unit, "StandardInput"), "socket");
      argv = words(run.paths(setting(unit, "ExecStart")));
      setup.env = words(setting(unit, "Environment"));
      setup.workDir = run.paths(setting(unit, "WorkingDirectory"));
    } else {
      // inetd.conf: service, socket type, protocol, wait, user, program, its words.
      const std::vector<std::string> fields = words(run.paths(doorEntry("direct.md", "inetd")));
      EXPECT_GT(fields.size(), 7u);
      if (fields.size() <= 7) return false;
      EXPECT_EQ(fields[3], "nowait");
      argv.push_back(fields[5]);
      argv.insert(argv.end(), fields.begin() + 7, fields.end());
      setup.workDir = "/";
    }
    doorPid = novra_testing::startChild(argv, setup);
    ::close(connection);
    return doorPid > 0;
  }

  ~DirectRun() {
    if (socatPid >= 0) {
      ::kill(-socatPid, SIGTERM);
      novra_testing::finishChild(socatPid);
    }
  }
};

// Debian's telnet starts in line mode and puts its terminal into character
// mode once the door offers to echo; what was typed into the terminal
// before that is the client's and never reaches the door. So the caller's
// first key (the answer to the door's screen-size question) waits for it,
// as a person's would.
void awaitCharacterMode(LinePeer& terminal) {
  terminal.answerPauses = false;
  ASSERT_TRUE(terminal.waitUntil([&] {
    termios t{};
    return ::tcgetattr(terminal.fd, &t) == 0 && (t.c_lflag & ICANON) == 0;
  })) << terminal.seen;
  terminal.answerPauses = true;
}

TEST_P(DirectTelnetEntry, ServesAPlainTelnetClient) {
  const char* const telnet = "/usr/bin/telnet";
  if (::access(telnet, X_OK) != 0) GTEST_SKIP() << "telnet is not installed (scripts/deps.sh installs it)";
  const Front front = GetParam().front;
  DirectRun d;
  ASSERT_TRUE(d.prepare(front));
  novra_testing::PtyProgram client({telnet, "127.0.0.1", d.port}, d.door.dir.path());
  LinePeer& caller = client.terminal();
  if (front != Front::Socat) {
    ASSERT_TRUE(d.startDoor(front)) << caller.seen;
    ASSERT_NO_FATAL_FAILURE(awaitCharacterMode(caller));
    // The entry starts the door in its directory, where SEND.BAT's work goes.
    ASSERT_NO_FATAL_FAILURE(reachMenu(caller));
    std::error_code ec;
    EXPECT_EQ(fs::canonical("/proc/" + std::to_string(d.doorPid) + "/cwd", ec), fs::canonical(d.door.dir.path()));
  }
  if (front == Front::Socat) {
    ASSERT_NO_FATAL_FAILURE(awaitCharacterMode(caller));
  }
  searchAndQuit(caller, d.door.firstPhone);
  EXPECT_TRUE(caller.waitFor("Connection closed by foreign host")) << caller.seen;
  client.finish();
  if (d.doorPid >= 0) {
    EXPECT_EQ(novra_testing::finishChild(d.doorPid), 0);
  }
  EXPECT_EQ(d.door.log().find("Dropped Carrier"), std::string::npos) << d.door.log();
}

// The same entries with a telnet client that has real rz behind it: the
// archive arrives whole through the door's own telnet handling.
TEST_P(DirectTelnetEntry, SendsTheArchiveToRzBehindATelnetClient) {
  if (!door::testkit::haveProgram("sz") || !door::testkit::haveProgram("rz")) GTEST_SKIP() << "lrzsz is not installed";
  const Front front = GetParam().front;
  DirectRun d;
  ASSERT_TRUE(d.prepare(front));
  LinePeer caller;
  caller.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(d.port)));
  ASSERT_EQ(::connect(caller.fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  if (front != Front::Socat) {
    ASSERT_TRUE(d.startDoor(front));
  }
  ASSERT_TRUE(caller.waitFor("Command? ")) << caller.seen;
  // The page's entries set no DSZLOG: the result is the call's own.
  download(caller, d.door, {.telnet = true, .afterSearch = false, .firstName = "Guest"});
  ASSERT_FALSE(HasFatalFailure());
  quit(caller);
  if (d.doorPid >= 0) {
    EXPECT_EQ(novra_testing::finishChild(d.doorPid, &caller), 0);
  } else {
    // socat's door has ended when the line closes.
    EXPECT_FALSE(caller.waitUntil([] { return false; })) << "the door did not end";
  }
  ::close(caller.fd);
}

INSTANTIATE_TEST_SUITE_P(Fronts, DirectTelnetEntry,
                         ::testing::Values(DirectCase{"SystemdSocketUnit", Front::Systemd},
                                           DirectCase{"Inetd", Front::Inetd}, DirectCase{"Socat", Front::Socat}),
                         [](const ::testing::TestParamInfo<DirectCase>& p) { return std::string(p.param.name); });

}  // namespace

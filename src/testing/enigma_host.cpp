#include "testing/enigma_host.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace novra_testing {

namespace {

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// node-pty's terminal (src/unix/pty.cc): a cooked line with echo.
termios nodePtySettings() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IXANY | IMAXBEL | BRKINT | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CREAD | CS8 | HUPCL;
  t.c_lflag = ICANON | ISIG | IEXTEN | ECHO | ECHOE | ECHOK | ECHOKE | ECHOCTL;
  t.c_cc[VEOF] = 4;
  t.c_cc[VEOL] = 0xff;
  t.c_cc[VEOL2] = 0xff;
  t.c_cc[VERASE] = 0x7f;
  t.c_cc[VWERASE] = 23;
  t.c_cc[VKILL] = 21;
  t.c_cc[VREPRINT] = 18;
  t.c_cc[VINTR] = 3;
  t.c_cc[VQUIT] = 0x1c;
  t.c_cc[VSUSP] = 26;
  t.c_cc[VSTART] = 17;
  t.c_cc[VSTOP] = 19;
  t.c_cc[VLNEXT] = 22;
  t.c_cc[VDISCARD] = 15;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

// A loopback listener on a port of the system's choosing, and that port.
int listenOnLoopback(std::string& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 1) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = std::to_string(ntohs(a.sin_port));
  return fd;
}

// client_term's write(): LF to CR LF, then the telnet layer's 255s.
std::string towardTheCaller(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return doubledIac(out);
}

HostLoop startDoor(const EnigmaDoor& d, int callerEnd) {
  HostLoop loop;
  loop.caller = callerEnd;
  std::string port = "-1";
  if (d.io == "socket") {
    loop.listener = listenOnLoopback(port);
    if (loop.listener < 0) return loop;
  }
  const std::string cwd = !d.cwd.empty() ? d.cwd : d.cmd.substr(0, d.cmd.rfind('/'));
  std::vector<std::string> argv{d.cmd};
  for (std::string a : d.args) {
    replaceAll(a, "{dropFileDir}", d.dropFileDir);
    replaceAll(a, "{node}", d.node);
    replaceAll(a, "{srvPort}", port);
    replaceAll(a, "{cwd}", cwd);
    argv.push_back(a);
  }
  std::vector<std::string> env = d.env ? *d.env : hostEnvironment();
  std::erase_if(env, [](const std::string& e) { return e.rfind("PWD=", 0) == 0 || e.rfind("TERM=", 0) == 0; });
  env.push_back("PWD=" + cwd);
  env.push_back("TERM=xterm");

  int master = -1, slave = -1;
  if (!openDoorPty(nodePtySettings(), d.rows, d.cols, master, slave)) return loop;
  loop.door = spawnDoor(argv, env, cwd, [slave] {
    takeTerminal(slave);
    for (int fd : {0, 1, 2}) ::dup2(slave, fd);
    if (slave > 2) ::close(slave);
  });
  ::close(slave);
  if (d.io == "socket") {
    loop.discard = master;
    loop.onLineClosed = SIGHUP;  // restoreIo() on the connection's end kills the door
  } else {
    loop.doorLine = master;
  }
  loop.toCaller = towardTheCaller;
  auto input = std::make_shared<TelnetInput>();
  loop.toDoor = [input](std::string_view bytes) { return input->feed(bytes); };
  loop.onHangUp = {{std::chrono::milliseconds(0), SIGHUP}};
  return loop;
}

}  // namespace

bool startUnderEnigma(HostedCall& call, const EnigmaDoor& door) {
  return startHost(call, [&door](int callerEnd) { return startDoor(door, callerEnd); });
}

}  // namespace novra_testing

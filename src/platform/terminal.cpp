#include "platform/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/environment.h"
#include "platform/process.h"
#include "platform/terminal_keyboard.h"
#include "platform/terminal_renderer.h"

namespace platform {
namespace {

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Keys byte by byte as typed, no echo, no signals from Ctrl-C (the
// programs take it as a key), reads that never wait.
termios rawModeOf(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

int terminalRows(int fd) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return 0;
  return ws.ws_row;
}

class TtyTerminal final : public Terminal {
 public:
  TtyTerminal(int inFd, int outFd, int ownedFd, const termios& saved, TerminalOptions options, DisplayCaps caps)
      : inFd_(inFd),
        outFd_(outFd),
        ownedFd_(ownedFd),
        saved_(saved),
        options_(options),
        caps_(caps),
        renderer_(outFd, options),
        keyboard_(inFd) {
    leave_ = "\x1b[0m";
    if (options_.cursorShapes) leave_ += "\x1b[0 q";
    leave_ += "\x1b[?25h\x1b[?1049l";
    resume();
    hookId_ = addRestoreHook([this] { restore(); });
  }

  ~TtyTerminal() override {
    restore();
    removeRestoreHook(hookId_);
    if (ownedFd_ >= 0) ::close(ownedFd_);
  }

  ScreenRenderer& renderer() override { return renderer_; }
  Keyboard& keyboard() override { return keyboard_; }
  DisplayCaps caps() const override { return caps_; }

  void restore() override {
    if (!active_) return;
    active_ = false;
    writeAll(outFd_, leave_);
    ::tcsetattr(inFd_, TCSANOW, &saved_);
    // Said once, on the sysop's own screen, where it stays after the run.
    if (!sizeNoted_) {
      const std::string note = renderer_.sizeNote();
      if (!note.empty()) {
        writeAll(outFd_, note + "\r\n");
        sizeNoted_ = true;
      }
    }
  }

  void leaveLines(std::string_view cp437Lines) override {
    std::string out;
    for (char c : cp437Lines) out += c == '\n' ? std::string("\r\n") : renderer_.glyph(static_cast<std::uint8_t>(c));
    writeAll(outFd_, out);
  }

  void resume() override {
    if (active_) return;
    termios raw = rawModeOf(saved_);
    ::tcsetattr(inFd_, TCSANOW, &raw);
    // The alternate screen keeps the sysop's shell screen as it was.
    writeAll(outFd_, "\x1b[?1049h");
    renderer_.invalidate();
    active_ = true;
  }

 private:
  int inFd_, outFd_, ownedFd_;
  termios saved_;
  TerminalOptions options_;
  DisplayCaps caps_;
  TerminalRenderer renderer_;
  TerminalKeyboard keyboard_;
  std::string leave_;
  bool active_ = false;
  bool sizeNoted_ = false;
  int hookId_ = 0;
};

std::unique_ptr<Terminal> open(int inFd, int outFd, int ownedFd, const Environment& env) {
  termios saved{};
  if (!::isatty(inFd) || !::isatty(outFd) || ::tcgetattr(inFd, &saved) != 0) {
    if (ownedFd >= 0) ::close(ownedFd);
    return nullptr;
  }
  TerminalOptions options;
  options.colour = colourWanted(env);
  options.rawCp437 = env.getOr("NOVRADEX_LOCAL_CHARSET", "") == "cp437";
  options.cursorShapes = env.getOr("TERM", "").rfind("linux", 0) != 0;
  DisplayCaps caps;
  caps.colour = options.colour;
  caps.rows = terminalRows(outFd);
  caps.rows43Possible = caps.rows >= 43;
  return std::make_unique<TtyTerminal>(inFd, outFd, ownedFd, saved, options, caps);
}

}  // namespace

bool colourWanted(const Environment& env) {
  if (env.get("NO_COLOR")) return false;
  auto term = env.get("TERM");
  return term && !term->empty() && *term != "dumb";
}

std::unique_ptr<Terminal> openTerminal(int inFd, int outFd, const Environment& env) {
  return open(inFd, outFd, -1, env);
}

std::unique_ptr<Terminal> openTerminalDevice(const std::string& path, const Environment& env) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return open(fd, fd, fd, env);
}

}  // namespace platform

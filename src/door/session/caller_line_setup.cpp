#include "door/session/caller_line_setup.h"

#include <cstring>
#include <memory>

#include "door/io/door_wait.h"
#include "door/io/local_echo.h"
#include "door/io/status_line.h"
#include "door/io/wake_deadline.h"
#include "door/session/door.h"
#include "door/session/door_log.h"
#include "door/session/file_error.h"
#include "door/session/session_end.h"
#include "door/session/start_door.h"
#include "door/session/text_fields.h"
#include "platform/environment.h"
#include "platform/inherited_socket.h"
#include "platform/line_choice.h"
#include "platform/line_address.h"
#include "platform/line_speed.h"
#include "platform/signals.h"
#include "platform/transmit_buffer.h"

namespace door {

namespace {

constexpr int kFossilErrorTicks = 90;  // about 5 seconds
constexpr std::uint32_t kLineErrorTicks = 91;  // 5 seconds, as the usage pause
constexpr int kNoPortTicks = 36;       // about 2 seconds

// The opened line, seen through the run's termination request: a SIGTERM
// counts as the caller gone, which every output and input already watch.
class WatchedLine final : public platform::CallerLine {
 public:
  explicit WatchedLine(std::unique_ptr<platform::CallerLine> l) : l_(std::move(l)) {}
  bool carrierLost() override { return platform::terminateRequested() || l_->carrierLost(); }
  bool bytesWaiting() override { return l_->bytesWaiting(); }
  // The line's own single look, not a carrier check and a second look.
  platform::LineLook look() override {
    platform::LineLook l = l_->look();
    l.lost = l.lost || platform::terminateRequested();
    return l;
  }
  int readByte() override { return l_->readByte(); }
  void write(std::string_view bytes) override { l_->write(bytes); }
  void flushInput() override { l_->flushInput(); }
  void close() override { l_->close(); }
  int pollFd() const override { return l_->pollFd(); }
  bool holdsInput() const override { return l_->holdsInput(); }
  int connectionFd() const override { return l_->connectionFd(); }
  int terminalRows() const override { return l_->terminalRows(); }

 private:
  std::unique_ptr<platform::CallerLine> l_;
};

// What the door writes collects in a transmit buffer; waits, reads and the
// line's close send it. A socket's is the larger.
std::unique_ptr<platform::CallerLine> bufferedLine(std::unique_ptr<platform::CallerLine> opened) {
  const std::size_t capacity = platform::isInheritedSocket(opened->connectionFd())
                                   ? platform::kSocketTransmitBufferBytes
                                   : platform::kTransmitBufferBytes;
  return std::make_unique<platform::TransmitBuffer>(std::make_unique<WatchedLine>(std::move(opened)), capacity);
}

// The line as the session takes it: output the caller does not take waits
// no longer than the session's deadlines allow.
platform::LineRequest sessionLineRequest(Door& door) {
  platform::LineRequest r = callerLineRequest(door);
  r.outputDeadline = [&door] { return outputWait(door); };
  return r;
}

bool isExtraPort(int comPort) { return comPort >= 3 && comPort <= 8; }

bool namesDevice(const std::string& lineName) {
  return platform::parseLineAddress(lineName).kind == platform::LineAddress::Kind::kDevice;
}

// Said once, before the session's screens replace it: on the sysop's
// screen, with a moment to read it, and in NOVRADEX.LOG.
void reportNoPort(Door& door, int comPort) {
  CallerSession& s = door.session;
  const std::string message = noPortText(comPort);
  writeDoorLog(door, " " + message + eventStamp(door));
  if (!s.localDisplay) return;
  if (s.localRow < 1) s.localRow = 1;
  s.lineText = message;
  s.localAttr = 7;
  s.lineEnd = CallerSession::Newline;
  echoLocal(door);
  waitTicks(door, kNoPortTicks);
}

// A start that fails on the line tells the sysop why (on the console,
// left readable after the run) and NOVRADEX.LOG keeps it.
void reportLineFailure(Door& door, const std::string& message) {
  if (door.writeStdout) door.writeStdout("\n" + message + "\n");
  writeDoorLog(door, " " + logSafeText(message) + eventStamp(door));
}

// A DOOR32.SYS handle that is not what its comm type says (a file, a
// pipe, the door's own standard output) would get the session's bytes and
// telnet negotiation; it is checked before anything is written.
bool handleIsWhatItMustBe(const CallerSession& s, int fd) {
  switch (s.dropFileHandleMust) {
    case CallerSession::HandleMust::Nothing: return true;
    case CallerSession::HandleMust::BeSocket: return platform::isInheritedSocket(fd);
    case CallerSession::HandleMust::BeSocketOrTerminal:
      return platform::isInheritedSocket(fd) || platform::isInheritedTerminal(fd);
  }
  return false;
}

[[noreturn]] void fossilFailed(Door& door, int answer, const std::string& lineName, platform::LineOpenResult& r) {
  platform::TextScreen& screen = *door.sys.screen;
  screen.clear(1, 1, kWindowBottom, screen.cols(), 7);
  screen.setCursor(1, 1);
  if (door.writeStdout) door.writeStdout(fossilErrorText(answer));
  if (!r.line) reportLineFailure(door, lineOpenErrorText(lineName, answer));
  waitTicks(door, kFossilErrorTicks);
  if (r.line) r.line->close();
  door.line.reset();
  exitDoor(door);
}

}  // namespace

PortTexts portTextsFor(const DoorConfig& config, int comPort) {
  PortTexts t;
  t.portNumber = static_cast<std::int16_t>(comPort > 0 ? comPort : 0);
  if (comPort == 1) {
    t.baseText = "03F8";
    t.irqText = "4";
  } else if (comPort == 2) {
    t.baseText = "02F8";
    t.irqText = "3";
  } else if (isExtraPort(comPort)) {
    const auto i = static_cast<std::size_t>(comPort - 3);
    t.baseText = config.comBase[i];
    t.irqText = std::to_string(config.comIrq[i]);
  }
  return t;
}

bool portOpensNothing(const DoorConfig& config, int comPort) {
  if (config.useFossil != 0 || !isExtraPort(comPort)) return false;
  return numericValue("&H" + config.comBase[static_cast<std::size_t>(comPort - 3)]) == 0;
}

std::string noPortText(int comPort) {
  const std::string port = std::to_string(comPort);
  return "COM" + port + " has no base address configured and no device named (NOVRADEX_COM" + port + ")";
}

std::string fossilErrorText(int answer) { return "Error initializing FOSSIL (" + std::to_string(answer) + ")"; }

std::string lineOpenErrorText(const std::string& lineName, int error) {
  return "Error opening line " + lineName + " (" + std::strerror(error) + ")";
}

std::string localScreenErrorText(const std::string& device, int error) {
  return "Error opening local screen " + device + " (" + std::strerror(error) + ")";
}

std::string noCarrierText(const std::string& lineName) { return "No carrier on line " + lineName; }

std::string badHandleText(const CallerSession& s) {
  const std::string handle = s.dropFileLine.substr(s.dropFileLine.find(':') + 1);
  return "DOOR32.SYS comm type " + std::to_string(s.dropFileCommType) + " handle " + handle +
         (s.dropFileHandleMust == CallerSession::HandleMust::BeSocket ? " is not a socket"
                                                                       : " is neither a socket nor a terminal");
}

std::string noLocalTerminalText() {
  return "The drop file names no caller's line, and a local session has no terminal here";
}

void requireLocalTerminal(Door& door) {
  if (door.sysopTerminal) return;
  reportLineFailure(door, noLocalTerminalText());
  exitDoor(door);
}

platform::LineRequest callerLineRequest(const Door& door) {
  const CallerSession& s = door.session;
  platform::LineRequest r = platform::lineRequestFor(*door.sys.env, s.comPort, door.flowControlMode);
  if (!s.dropFileLine.empty() && !platform::lineForcedByEnvironment(*door.sys.env)) {
    r.lineName = s.dropFileLine;
    r.telnet = r.telnet || s.dropFileTelnet;
  }
  return r;
}

void openCallerLine(Door& door) {
  CallerSession& s = door.session;
  const int comPort = s.comPort;
  const PortTexts texts = portTextsFor(door.config, comPort);
  s.baseText = texts.baseText;
  s.irqText = texts.irqText;
  s.portNumber = texts.portNumber;

  door.line.reset();
  // A line the sysop names is the caller's, whatever base the port has.
  if (portOpensNothing(door.config, comPort) && !platform::lineNamedByEnvironment(*door.sys.env, comPort)) {
    reportNoPort(door, comPort);
    return;
  }

  const platform::LineRequest request = sessionLineRequest(door);
  if (!s.dropFileLine.empty() && request.lineName == s.dropFileLine &&
      !handleIsWhatItMustBe(s, static_cast<int>(numericValue(request.lineName.substr(3))))) {
    reportLineFailure(door, badHandleText(s));
    if (door.sysopTerminal) pauseForSysop(door, kLineErrorTicks);
    exitDoor(door);
  }
  platform::LineOpenResult r = door.sys.lines->open(request);
  const bool fossil = door.config.useFossil != 0;
  if (fossil && (r.answer != platform::kLineReady || !r.line)) fossilFailed(door, r.answer, request.lineName, r);
  if (!r.line) {
    // The command line was right: the usage text would not help. The
    // reason stays readable as long as a FOSSIL's would.
    reportLineFailure(door, lineOpenErrorText(request.lineName, r.answer));
    pauseForSysop(door, kLineErrorTicks);
    exitDoor(door);
  }

  door.line = bufferedLine(std::move(r.line));
  // What a UTF-8 caller types is read as the CP437 characters it stands for.
  door.callerKeys.parser.setUtf8(request.utf8);
  if (door.line->carrierLost()) {
    door.line->close();
    door.line.reset();
    reportLineFailure(door, noCarrierText(request.lineName));
    showUsage(door);
  }
  if (door.line->pollFd() >= 0) door.sys.clock->watch(door.line->pollFd());
  s.statusCallerText = statusCallerText(s, platform::lineBitsPerSecond(door.line->pollFd()));
}

void closeCallerLine(Door& door) {
  if (!door.line) return;
  if (door.line->pollFd() >= 0) door.sys.clock->unwatch(door.line->pollFd());
  door.line->close();
}

bool retakeCallerLine(Door& door) {
  if (!door.line || door.session.local) return true;
  closeCallerLine(door);  // safe when the transfer already closed it
  door.line.reset();
  const platform::LineRequest request = sessionLineRequest(door);
  platform::LineOpenResult r = door.sys.lines->open(request);
  if (!r.line || r.answer != platform::kLineReady) {
    if (r.line) r.line->close();
    return false;
  }
  door.line = bufferedLine(std::move(r.line));
  if (door.line->pollFd() >= 0) door.sys.clock->watch(door.line->pollFd());
  return !door.line->carrierLost();
}

void reopenCallerLine(Door& door) {
  if (!retakeCallerLine(door)) carrierLost(door);
}

LocalConsole localConsoleFor(const platform::Environment& env) {
  bool callerOffDevice = false;
  if (platform::lineForcedByEnvironment(env)) {
    callerOffDevice = !namesDevice(platform::lineSpecFor(env, 0));
  } else {
    for (int port = 1; port <= 8 && !callerOffDevice; ++port) {
      const std::string named = env.getOr("NOVRADEX_COM" + std::to_string(port), "");
      if (!trimBlanks(named).empty() && !namesDevice(platform::lineSpecFor(env, port))) callerOffDevice = true;
    }
  }
  LocalConsole c;
  if (!callerOffDevice) return c;
  const std::string local = trimBlanks(env.getOr("NOVRADEX_LOCAL", ""));
  c.kind = local.empty() ? LocalConsole::Kind::Headless : LocalConsole::Kind::Device;
  c.device = local;
  return c;
}

}  // namespace door

// NOVRADEX: the door program. Builds the real platform, wires the areas of
// the door into the session and hands over to startDoor, which never
// returns.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/download/download_hooks.h"
#include "door/io/text_file_screens.h"
#include "door/list/info_files.h"
#include "door/list/list_hooks.h"
#include "door/list/search_results.h"
#include "door/maintenance/maintenance_menu.h"
#include "door/session/after_run.h"
#include "door/maintenance/personalise_door.h"
#include "door/session/caller_line_setup.h"
#include "door/session/command_options.h"
#include "door/session/console_output.h"
#include "door/session/door.h"
#include "door/session/early_drop_file_line.h"
#include "door/session/start_door.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/line_choice.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace {

// The running program's own path with symlinks resolved, so that the door
// directory is where the program really lives.
std::string programPath(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.string();
  auto canonical = std::filesystem::weakly_canonical(argv0 ? argv0 : "novradex", ec);
  return ec ? std::string(argv0 ? argv0 : "novradex") : canonical.string();
}

void writeFd(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The sysop's screen: the terminal the program runs on, unless the caller's
// line is not a serial port, in which case only NOVRADEX_LOCAL names one.
// `error` is why a named device could not be opened (0 when it was, or
// none was named).
std::unique_ptr<platform::Terminal> openLocalTerminal(const door::LocalConsole& console,
                                                      const platform::Environment& env, int& error) {
  switch (console.kind) {
    case door::LocalConsole::Kind::Headless: return nullptr;
    case door::LocalConsole::Kind::Device: return platform::openTerminalDevice(console.device, env, &error);
    case door::LocalConsole::Kind::ControllingTerminal: break;
  }
  return platform::openTerminal(0, 1, env);
}

// Without a local screen the sysop reads the program's messages on standard
// output, unless the caller's line is not a serial device: standard output
// may then be the caller's (stdio) or the BBS's, so they go to standard
// error.
int sysopFdWithoutScreen(const door::LocalConsole& console) {
  return console.kind == door::LocalConsole::Kind::ControllingTerminal ? 1 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  static platform::SystemEnvironment systemEnv;
  platform::setDriveMapFromEnvironment(systemEnv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  static const door::CommandOptions options = door::parseCommandOptions(args);
  // Written straight to standard output, before any screen is set up, so
  // that they can be read in a pipe.
  if (options.help || options.version) {
    if (options.help) {
      for (const std::string& line : door::usageLines()) writeFd(1, line + "\n");
    } else {
      writeFd(1, door::versionText() + "\n");
    }
    return 0;
  }
  // The options stand for their variables for the whole run.
  static const door::OptionEnvironment env(systemEnv, options.variables);

  // What the run leaves for the sysop (the reason it ended, what it did)
  // stays readable after it: the terminal is given back first (restore
  // hooks run newest first), then the text goes onto the sysop's own
  // screen, or where the sysop reads it when there is no local screen.
  // A line DOOR32.SYS names counts as NOVRADEX_LINE would for the choice.
  const std::string selfPath = programPath(argc > 0 ? argv[0] : nullptr);
  const std::string dropFileLine = platform::lineForcedByEnvironment(env)
                                       ? std::string()
                                       : door::dropFileLineBeforeStart(args, selfPath);
  std::map<std::string, std::string> consoleLine;
  if (!dropFileLine.empty()) consoleLine["NOVRADEX_LINE"] = dropFileLine;
  static const door::LocalConsole console =
      door::localConsoleFor(door::OptionEnvironment(env, std::move(consoleLine)));
  static std::unique_ptr<platform::Terminal> terminal;
  static door::Door* runningDoor = nullptr;
  platform::addRestoreHook([] {
    if (runningDoor == nullptr) return;
    const std::string text = door::textAfterRun(*runningDoor);
    if (text.empty()) return;
    if (terminal) {
      terminal->leaveLines(text);
    } else {
      writeFd(sysopFdWithoutScreen(console), platform::cp437LinesToUtf8(text));
    }
  });
  int localScreenError = 0;
  terminal = openLocalTerminal(console, env, localScreenError);

  static platform::SystemClock clock;
  static platform::TextScreen screen(25, 80);
  static platform::NoKeyboard noKeyboard;
  static platform::SystemLineOpener lines;
  static platform::SystemPrinter printer(env);
  static platform::SystemCommandRunner commands;
  static platform::SystemProcessControl process;

  static platform::Platform sys;
  sys.clock = &clock;
  sys.screen = &screen;
  sys.keyboard = &noKeyboard;
  if (terminal) {
    screen.setRenderer(&terminal->renderer());
    sys.keyboard = &terminal->keyboard();
    sys.display = terminal->caps();
    if (sys.keyboard->fd() >= 0) clock.watch(sys.keyboard->fd());
  }
  sys.lines = &lines;
  sys.printer = &printer;
  sys.commands = &commands;
  sys.env = &env;
  sys.process = &process;
  sys.programPath = selfPath;

  static door::Door door(sys);
  runningDoor = &door;
  // Before a session exists the program's standard output is a console on
  // the local screen (shown or not); what it said is left for the sysop at
  // the end of the run, never sent to a caller.
  door.writeStdout = [](std::string_view text) { door::consoleWrite(screen, text); };
  door.sysopTerminal = terminal != nullptr;
  if (localScreenError != 0) door.localScreenError = door::localScreenErrorText(console.device, localScreenError);
  door.writeStderr = [](std::string_view text) { writeFd(2, text); };

  // The areas of the door plug in here as they are built (door.hooks).
  static door::ListState listState;
  // Every end of the call, a dropped line and a fatal signal included,
  // takes the caller's search results and work area with it.
  platform::addRestoreHook([] {
    door::removeResults(listState.results);
    door.workArea.remove();
  });
  door::installListHooks(door, listState);
  door::installInfoHooks(door, listState);
  door::installTextScreenHooks(door.hooks);
  door::maintenance::installMaintenanceHooks(door);
  door::maintenance::installPersonaliseHook(door);
  door::installDownloadHooks(door, listState);

  door::startDoor(door, args);
}

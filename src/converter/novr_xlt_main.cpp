// NOVR-XLT: run in the door's directory without arguments; converts the
// shipped text screens on the sysop's terminal.
//
// Exit status: 0 when the converter has run, 1 without a terminal, 2 for
// an unknown option or any other argument.
#include <cstdio>
#include <string>
#include <vector>

#include "common/shell_options.h"
#include "converter/converter_run.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kShellUsage =
    "usage: novr-xlt\n"
    "       novr-xlt --help | --version\n"
    "Run in the door directory: converts the door's text screens from @X colour\n"
    "codes to Wildcat 3.x macros or to plain ASCII and ANSI files, on this terminal.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto status = common::answerShellOptions(args, "novr-xlt", kShellUsage, false)) return *status;
  platform::SystemEnvironment env;
  auto terminal = platform::openTerminal(0, 1, env);
  if (!terminal) {
    std::fputs("NOVR-XLT must be run on a terminal.\n", stderr);
    return 1;
  }
  // The terminal puts itself back through the restore hooks, which every
  // exit path runs.
  platform::installSignalHandlers();

  platform::TextScreen screen(25, 80);
  screen.setRenderer(&terminal->renderer());
  platform::SystemClock clock;
  // Ctrl-C, a hang-up or a kill end the program through its quit path.
  auto stop = [] {
    return platform::interruptCount() > 0 || platform::hangupReceived() || platform::terminateRequested();
  };
  converter::runConverter(screen, terminal->keyboard(), clock, ".", terminal->caps().colour, stop);

  platform::restoreSignalHandlers();
  platform::SystemProcessControl().exit(0);
}

// NOVR-XLT: run in the door's directory without arguments; converts the
// shipped text screens on the sysop's terminal.
#include <cstdio>

#include "converter/converter_run.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"

int main() {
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

// loknovr FILENAME.EXT [/NO43]: the offline list searcher on the user's terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "searcher/command_line.h"
#include "searcher/fixed_texts.h"
#include "searcher/loknovr.h"
#include "searcher/personal_image.h"

namespace {

// The closing text again on the shell's own screen, which the program's
// screen gave way to; the file name in it is the user's and may hold
// control bytes.
void echoClosing(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  text += '\n';
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  platform::SystemEnvironment env;
  auto terminal = platform::openTerminal(0, 1, env);  // restored by its own hook on every exit
  if (!terminal) {
    std::fputs("LOKNOVR needs a terminal\n", stderr);
    return 1;
  }
  platform::installSignalHandlers();

  platform::TextScreen screen(25, 80);
  screen.setRenderer(&terminal->renderer());
  platform::SystemClock clock;
  if (int fd = terminal->keyboard().fd(); fd >= 0) clock.watch(fd);

  const int interruptsAtStart = platform::interruptCount();
  searcher::SearcherTerminal term{screen, terminal->keyboard(), clock, terminal->caps(), [&] {
                                    return platform::terminateRequested() || platform::hangupReceived() ||
                                           platform::interruptCount() != interruptsAtStart;
                                  }};
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto end = searcher::runLoknovr(term, searcher::commandTail(args), searcher::loadedRecord(),
                                        searcher::storedTexts());
  terminal->restore();
  platform::restoreSignalHandlers();
  echoClosing(end.closingText);
  platform::SystemProcessControl().exit(end.exitCode);
}

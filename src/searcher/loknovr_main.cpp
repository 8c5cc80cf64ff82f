// loknovr FILENAME.EXT [/NO43]: the offline list searcher on the user's terminal.
//
// Exit status: 0 when the searcher has run (a usage text or a list it
// cannot read included: they stay on the terminal), 1 without a terminal,
// 2 for an unknown option.
#include <cstdio>
#include <string>
#include <vector>

#include "common/shell_options.h"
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

constexpr const char* kShellUsage =
    "usage: loknovr LIST_FILE [/NO43]\n"
    "       loknovr --help | --version\n"
    "Searches a copy of the NOVRA BBS list (such as NOVRA212.LST) by area code,\n"
    "state or text on this terminal. /NO43 keeps 25 lines on a taller terminal.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const auto status = common::answerShellOptions(args, "loknovr", kShellUsage, true)) return *status;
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
  const auto end = searcher::runLoknovr(term, searcher::commandTail(args), searcher::loadedRecord(),
                                        searcher::storedTexts());
  terminal->restore();
  platform::restoreSignalHandlers();
  echoClosing(end.closingText);
  platform::SystemProcessControl().exit(end.exitCode);
}

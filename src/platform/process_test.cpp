/*
 * Checks when the restore hooks run and what the signal handlers record. The hook list is shared
 * by the whole process, so tests that end the program do so in the child of EXPECT_EXIT.
 */
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/signals.h"

namespace platform {
namespace {

TEST(RestoreHooks, RunOnceInReverseOrder) {
  std::string order;
  addRestoreHook([&] { order += 'a'; });
  int b = addRestoreHook([&] { order += 'b'; });
  int self = 0;
  self = addRestoreHook([&] {
    order += 'c';
    removeRestoreHook(self);  // as a line's close() does
  });
  addRestoreHook([&] { order += 'd'; });
  removeRestoreHook(b);
  // The list a, c, d is swapped out before d runs, so c's removal of itself erases nothing and the
  // second call adds no letter.
  runRestoreHooks();
  runRestoreHooks();
  EXPECT_EQ(order, "dca");
}

TEST(SystemProcessControl, ExitRunsTheHooksFirst) {
  EXPECT_EXIT(
      {
        addRestoreHook([] { std::fputs("line restored\n", stderr); });
        SystemProcessControl().exit(0);
      },
      ::testing::ExitedWithCode(0), "line restored");
}

// std::exit reaches the hooks through the atexit handler registered with the first hook.
TEST(RestoreHooks, RunWhenTheProgramEndsWithoutProcessControl) {
  EXPECT_EXIT(
      {
        addRestoreHook([] { std::fputs("terminal restored\n", stderr); });
        std::exit(0);  // as a return from main
      },
      ::testing::ExitedWithCode(0), "terminal restored");
}

TEST(Signals, CountedFlaggedAndIgnored) {
  // Two SIGINT and one SIGQUIT make the count 3; SIGPIPE adds nothing. Each failed check has its
  // own exit status, 2 to 5.
  EXPECT_EXIT(
      {
        installSignalHandlers();
        std::raise(SIGINT);
        std::raise(SIGQUIT);
        std::raise(SIGINT);
        std::raise(SIGPIPE);
        if (interruptCount() != 3 || hangupReceived() || terminateRequested()) std::_Exit(2);
        std::raise(SIGTERM);
        if (!terminateRequested()) std::_Exit(3);
        std::raise(SIGHUP);
        if (!hangupReceived()) std::_Exit(4);
        restoreSignalHandlers();
        struct sigaction now {};
        sigaction(SIGINT, nullptr, &now);
        std::_Exit(now.sa_handler == SIG_DFL ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform

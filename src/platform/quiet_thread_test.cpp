#include "platform/quiet_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

namespace platform {
namespace {

sigset_t currentMask() {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return mask;
}

TEST(QuietThread, BlocksEverySignalInTheThreadAndLeavesTheCallerAsItWas) {
  const sigset_t before = currentMask();
  sigset_t inThread;
  sigemptyset(&inThread);
  std::thread t = startQuietThread([&inThread] { inThread = currentMask(); });
  t.join();
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ, SIGCHLD, SIGALRM, SIGUSR1})
    EXPECT_EQ(sigismember(&inThread, sig), 1) << sig;
  const sigset_t after = currentMask();
  for (int sig = 1; sig < NSIG; ++sig) EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
}

}  // namespace
}  // namespace platform

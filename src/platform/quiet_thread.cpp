#include "platform/quiet_thread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform {

std::thread startQuietThread(std::function<void()> body) {
  // A new thread inherits its creator's mask: block everything for the
  // moment of the start and put the caller's mask back at once.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  struct Restore {
    sigset_t mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{saved};
  return std::thread(std::move(body));
}

}  // namespace platform

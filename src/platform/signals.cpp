#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t interrupts = 0;
volatile std::sig_atomic_t hangup = 0;
volatile std::sig_atomic_t terminate = 0;
int wakeRead = -1;
int wakeWrite = -1;

// A full pipe already says "woken"; the write may fail quietly.
void wakeWaits() {
  if (wakeWrite < 0) return;
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  errno = saved;
}

void onInterrupt(int) {
  if (interrupts < 1000000) interrupts = interrupts + 1;
  wakeWaits();
}
void onHangup(int) {
  hangup = 1;
  wakeWaits();
}
void onTerminate(int) {
  terminate = 1;
  wakeWaits();
}

void openWakePipe() {
  if (wakeRead >= 0) return;
  int p[2];
  if (::pipe2(p, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead = p[0];
  wakeWrite = p[1];
}

struct Saved {
  int sig;
  struct sigaction old;
};

Saved saved[] = {{SIGINT, {}}, {SIGQUIT, {}}, {SIGPIPE, {}}, {SIGHUP, {}}, {SIGTERM, {}}, {SIGXFSZ, {}}};
bool installed = false;

void setHandler(Saved& s, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Restarted calls keep reads and writes simple; poll() and waitpid() still
  // come back early, which is what lets a flag be seen soon.
  sa.sa_flags = SA_RESTART;
  sigaction(s.sig, &sa, &s.old);
}

}  // namespace

void installSignalHandlers() {
  if (installed) return;
  installed = true;
  openWakePipe();
  setHandler(saved[0], onInterrupt);
  setHandler(saved[1], onInterrupt);
  setHandler(saved[2], SIG_IGN);
  setHandler(saved[3], onHangup);
  setHandler(saved[4], onTerminate);
  // A file-size limit (ulimit -f) then fails the write that passes it, as a
  // full disk does, instead of ending the run before the terminal and the
  // line are given back.
  setHandler(saved[5], SIG_IGN);
}

void restoreSignalHandlers() {
  if (!installed) return;
  installed = false;
  for (auto& s : saved) sigaction(s.sig, &s.old, nullptr);
}

int signalWakeFd() { return installed ? wakeRead : -1; }

void drainSignalWakes() {
  if (wakeRead < 0) return;
  char buf[64];
  while (::read(wakeRead, buf, sizeof buf) > 0) {
  }
}

int interruptCount() { return static_cast<int>(interrupts); }
bool hangupReceived() { return hangup != 0; }
bool terminateRequested() { return terminate != 0; }

}  // namespace platform

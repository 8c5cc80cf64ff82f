// A helper thread that takes no signals: every signal stays blocked in it
// from its first instruction, so SIGHUP, SIGTERM, Ctrl-C and the rest reach
// the main thread, whose handlers and waits are built for them.
#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts `body` on a new thread with all signals blocked (the mask is set
// before the thread exists, so no signal can land in it first). Throws
// std::system_error when no thread can be made.
std::thread startQuietThread(std::function<void()> body);

}  // namespace platform

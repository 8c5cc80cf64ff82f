// The run's signal handling: Ctrl-C and Ctrl-Break (SIGINT, SIGQUIT) are
// swallowed and counted, SIGPIPE and SIGXFSZ ignored (failed writes say
// enough), SIGHUP recorded as carrier loss, SIGTERM recorded so the program
// ends through its normal exit path.
#pragma once

namespace platform {

void installSignalHandlers();
void restoreSignalHandlers();

// A descriptor that turns readable when one of the counted signals arrives
// (-1 before installSignalHandlers), for waits that must end on a signal
// even when it lands just before they start.
int signalWakeFd();
// Empties it after a wait has seen it.
void drainSignalWakes();

int interruptCount();       // SIGINT + SIGQUIT seen
bool hangupReceived();      // SIGHUP seen
bool terminateRequested();  // SIGTERM seen

}  // namespace platform

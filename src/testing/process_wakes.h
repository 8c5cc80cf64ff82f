// Test support: how often a running program has gone to sleep, as the
// kernel counts it. A program that waits by looking every few milliseconds
// sleeps hundreds of times a second; one that sleeps until its next
// deadline, a handful.
#pragma once

#include <sys/types.h>

namespace novra_testing {

// The process's voluntary context switches so far; -1 when it cannot be read.
long voluntarySwitches(pid_t pid);

}  // namespace novra_testing

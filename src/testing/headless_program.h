// Test support: a real program as a BBS starts it, in a session of its own
// with no terminal at all.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace novra_testing {

// Starts `argv` with standard input, output and error on the descriptors
// given (-1: /dev/null). Each of `env` is "NAME=value" to set or "NAME" to
// unset; NOVRADEX_LINE, NOVRADEX_LOCAL and PCBDOOR are unset unless given.
pid_t startHeadless(const std::vector<std::string>& argv, int in, int out, int err,
                    const std::vector<std::string>& env = {});
// Waits for a child, killing it after 20 seconds so that a broken program
// cannot hang the suite: its exit status, or -1 when it had to be killed.
int finishChild(pid_t pid);
// Applies `env` as startHeadless describes (in a child, before the exec).
void applyEnvironment(const std::vector<std::string>& env);

}  // namespace novra_testing

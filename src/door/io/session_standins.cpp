// Stand-ins for the session operations the I/O tests link against while the
// session library does not provide them: each records its call and exits.
#include <cstdlib>

#include "door/io/io_test_rig.h"
#include "door/io/session_calls.h"
#include "door/session/door.h"

namespace door {

namespace {
[[noreturn]] void end(Door& door, const char* what) {
  testing::sessionEvents().ends.emplace_back(what);
  door.sys.process->exit(0);
  std::abort();  // exit() does not return; the compiler cannot see through the virtual call
}
}  // namespace

void carrierLost(Door& door) { end(door, "carrierLost"); }
void timeLimitExceeded(Door& door) { end(door, "timeLimitExceeded"); }
void endSession(Door& door) { end(door, "endSession"); }
void writeBbsLog(Door&, std::string_view text) { testing::sessionEvents().bbsLog.emplace_back(text); }

}  // namespace door

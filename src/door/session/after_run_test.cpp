#include "door/session/after_run.h"

#include <gtest/gtest.h>

#include "door/session/testing/door_fixture.h"

namespace door {
namespace {

// The screen of a session is the caller's mirror: only the note that ended
// it is kept; a run without a session keeps what its screen said.
TEST(TextAfterRun, ScreenWithoutASessionNoteAfterOne) {
  testing::DoorFixture f;
  f.screen.write(1, 1, "NOSUCH.CNF not found - terminating", 15);
  EXPECT_EQ(textAfterRun(*f.door), "NOSUCH.CNF not found - terminating\n");

  f.door->commReady = true;
  EXPECT_EQ(textAfterRun(*f.door), "");
  f.door->exitNote = "NOVRA list not found in /bbs/list/";
  EXPECT_EQ(textAfterRun(*f.door), "NOVRA list not found in /bbs/list/\n");
}

}  // namespace
}  // namespace door

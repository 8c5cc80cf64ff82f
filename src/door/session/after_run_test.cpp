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

// A local screen that could not be opened is said first, whatever else
// the run leaves.
TEST(TextAfterRun, ALocalScreenThatCouldNotBeOpenedComesFirst) {
  testing::DoorFixture f;
  f.door->localScreenError = "Error opening local screen /dev/pts/99 (No such file or directory)";
  f.screen.write(1, 1, "Error opening line tcp:1 (Connection refused)", 7);
  EXPECT_EQ(textAfterRun(*f.door),
            "Error opening local screen /dev/pts/99 (No such file or directory)\n"
            "Error opening line tcp:1 (Connection refused)\n");
  f.door->commReady = true;
  EXPECT_EQ(textAfterRun(*f.door), "Error opening local screen /dev/pts/99 (No such file or directory)\n");
}

}  // namespace
}  // namespace door

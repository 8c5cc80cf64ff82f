// The real novradex program showing a hostile ANSI screen on the sysop's
// terminal: a local session on a pty, the welcome screen HELLOG in the
// door directory.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/line_peer.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {


TEST(AnsiScreenProgram, SequenceWithManyParametersInTheWelcomeScreen) {
  door::testing::BuiltDoor door;
  const novra_testing::TempDir& dir = door.dir;
  // A local call (COM0:) in graphics mode (line 20 "GR"), so HELLOG is shown.
  std::string doorSys = "COM0:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n"
                        "\r\n\r\n\r\n30\r\nGR\r\n";
  dir.write("pcb/DOOR.SYS", doorSys);
  std::string params;
  for (int i = 0; i < 40; ++i) params += "1;";
  dir.write("HELLOG", "\x1b[2J\x1b[31;" + params + "1mWelcome art\r\n");

  novra_testing::PtyProgram run(door.args(), dir.path());
  novra_testing::LinePeer& sysop = run.terminal();
  sysop.answerPauses = true;
  EXPECT_TRUE(sysop.waitForScreen("Welcome art"));
  EXPECT_TRUE(sysop.waitForScreen("NOVRADEX Command?"));
  sysop.answer("Q");
  EXPECT_EQ(run.finish(), 0);
}

}  // namespace

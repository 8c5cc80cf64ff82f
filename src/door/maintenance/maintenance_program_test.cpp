// "novradex /L" on a real terminal: a configuration made with the editor,
// its help page, and the way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "door/maintenance/editor_pane_test_support.h"
#include "door/session/config_file.h"
#include "platform/files.h"
#include "testing/built_programs.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

TEST(MaintenanceProgram, CreatesAConfigurationWithTheEditor) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  ASSERT_EQ(platform::copyFile(novra_testing::builtProgram("NOVRAMNT.HLP"), work.file("NOVRAMNT.HLP")), 0);

  novra_testing::TmuxPane pane(80, 25, {novra_testing::builtProgram("novradex"), "/L"}, work.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  EXPECT_EQ(pane.row(3), "\u2551 Configuration File : (NOVRADEX.CNF)" + std::string(42, ' ') + "\u2551");
  pane.press("F1");
  ASSERT_TRUE(pane.waitFor("BBS SOFTWARE (DOOR FILE) TYPE"));
  pane.press("Escape");
  ASSERT_TRUE(pane.waitFor("Name of this system"));
  pane.press("Down");
  pane.press("BSpace");  // nothing before the cursor
  pane.type("Night Owl BBS");
  ASSERT_NO_FATAL_FAILURE(door::testing::saveAndQuit(pane));

  door::DoorConfig expected;
  expected.systemName = "Night Owl BBS";
  EXPECT_EQ(work.read("NOVRADEX.CNF"), door::formatConfig(expected));
}

}  // namespace

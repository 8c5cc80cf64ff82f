// "novradex /L" on a real terminal: a configuration made with the editor,
// its help page, and the way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "door/maintenance/editor_pane_test_support.h"
#include "door/session/config_file.h"
#include "platform/files.h"
#include "testing/built_programs.h"
#include "testing/headless_program.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"

namespace {

TEST(MaintenanceProgram, CreatesAConfigurationWithTheEditor) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory

  novra_testing::TmuxPane pane(80, 25, {work.file("novradex"), "/L"}, work.path());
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

// The sysop runs the door's editor from another directory (the package's
// command in /usr/bin, a shell left elsewhere): NOVRADEX.CNF goes where the
// door looks for a bare name, its own directory, and a door started with
// that name from there finds it.
TEST(MaintenanceProgram, SavesTheConfigurationWhereTheDoorLooksForIt) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux not installed";
  novra_testing::TempDir door, elsewhere;
  novra_testing::copyBuiltPrograms(door.path());
  elsewhere.write("pcb/.keep", "");

  novra_testing::TmuxPane pane(80, 25, {door.file("novradex"), "/L"}, elsewhere.path());
  ASSERT_NO_FATAL_FAILURE(door::testing::openConfigEditor(pane));
  pane.press("F1");  // the help file is the door's own too
  ASSERT_TRUE(pane.waitFor("BBS SOFTWARE (DOOR FILE) TYPE"));
  pane.press("Escape");
  ASSERT_TRUE(pane.waitFor("Name of this system"));
  ASSERT_NO_FATAL_FAILURE(door::testing::saveAndQuit(pane));
  EXPECT_EQ(door.read("NOVRADEX.CNF"), door::formatConfig(door::DoorConfig{}));
  EXPECT_FALSE(elsewhere.exists("NOVRADEX.CNF"));

  novra_testing::ChildSetup setup;
  setup.workDir = elsewhere.path();
  const auto start = novra_testing::runHeadless({door.file("novradex"), "NOVRADEX.CNF", elsewhere.file("pcb")}, setup);
  EXPECT_EQ(start.status, 0);
  EXPECT_EQ((start.out + start.err).find("NOVRADEX.CNF not found"), std::string::npos) << start.out << start.err;
}

}  // namespace

// "novradex /L" on a pseudo-terminal, left alone: at the menu it sleeps
// until a key; in the editor it wakes once a second for the clock on the
// status line, which keeps moving.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/files.h"
#include "testing/built_programs.h"
#include "testing/process_wakes.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"
#include "testing/vt_screen.h"

namespace {

// The status line's time, HH:MM:SS, as the terminal shows it: the first
// colon after the Caps indicator (the row holds box drawing in UTF-8).
std::string shownTime(const std::string& bytes) {
  novra_testing::VtScreen vt(25, 80);
  vt.feed(bytes);
  const std::string row = vt.rowText(25);
  const std::size_t caps = row.find("Caps:");
  const std::size_t colon = caps == std::string::npos ? caps : row.find(':', caps + 5);
  return colon == std::string::npos ? std::string() : row.substr(colon - 2, 8);
}

// Voluntary switches of the program over three quiet seconds, the terminal
// read meanwhile. A wait that looks every 20 ms switches out about 150
// times in them.
long switchesWhileQuiet(novra_testing::PtyProgram& program) {
  novra_testing::LinePeer& t = program.terminal();
  t.waitUntil([] { return false; }, std::chrono::milliseconds(300));  // the drawing done
  const long before = novra_testing::voluntarySwitches(program.pid());
  t.waitUntil([] { return false; }, std::chrono::seconds(3));
  const long after = novra_testing::voluntarySwitches(program.pid());
  EXPECT_GE(before, 0);
  return after - before;
}

TEST(MaintenanceWaitProgram, SleepsAtTheMenuAndWakesOnceASecondInTheEditor) {
  if (!platform::fileExists(novra_testing::builtProgram("novradex"))) GTEST_SKIP() << "novradex not built";
  novra_testing::TempDir work;
  novra_testing::copyBuiltPrograms(work.path());  // the door directory
  novra_testing::PtyProgram program({work.file("novradex"), "/L"}, work.path());
  novra_testing::LinePeer& t = program.terminal();
  ASSERT_TRUE(t.waitForScreen("(1) Create and/or modify door config. files"));
  EXPECT_LE(switchesWhileQuiet(program), 10) << "at the menu";

  t.send("1");
  ASSERT_TRUE(t.waitForScreen("Specify config file: NOVRADEX.CNF"));
  t.send("\r");
  ASSERT_TRUE(t.waitForScreen("Configuration File Editor ]"));
  ASSERT_TRUE(t.waitUntil([&] { return shownTime(t.seen).size() == 8; }));
  const std::string firstTime = shownTime(t.seen);
  EXPECT_LE(switchesWhileQuiet(program), 10) << "in the editor";
  // Still showing each new second.
  EXPECT_TRUE(t.waitUntil([&] { return shownTime(t.seen) != firstTime; })) << firstTime;

  t.send("\x1b");
  ASSERT_TRUE(t.waitForScreen("Save changes Y/N (ESC to continue editing) : Y"));
  t.send("N\r");
  ASSERT_TRUE(t.waitForScreen("(3) Quit - (End NOVRADEX local maintenance)"));
  t.send("3");
  EXPECT_EQ(program.finish(), 0);
  EXPECT_FALSE(platform::fileExists(work.file("NOVRADEX.CNF")));
}

}  // namespace

/*
 * Drives SystemPrinter through a FakeEnvironment that points its ports at temporary files or at
 * paths that cannot be opened, so path choice, appending and refusal are checked without a
 * printer.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

TEST(SystemPrinter, PortsNameTheirDeviceOrFile) {
  FakeEnvironment env;
  env.vars["NOVRADEX_LPT2"] = "/tmp/printer.txt";
  SystemPrinter printer(env);
  EXPECT_EQ(printer.pathFor(1), "/dev/lp0");
  EXPECT_EQ(printer.pathFor(2), "/tmp/printer.txt");
  EXPECT_EQ(printer.pathFor(3), "/dev/lp2");
  EXPECT_EQ(printer.pathFor(0), "");
  EXPECT_EQ(printer.pathFor(4), "");
}

TEST(SystemPrinter, AFileIsCreatedAndAppendedTo) {
  novra_testing::TempDir dir;
  FakeEnvironment env;
  env.vars["NOVRADEX_LPT1"] = dir.file("echo.prn");
  SystemPrinter printer(env);
  // ready() opens the port as print() does, so this call already creates the empty file; each
  // print then reopens it with O_APPEND.
  EXPECT_TRUE(printer.ready(1));
  EXPECT_TRUE(printer.print(1, "first line\r\n"));
  EXPECT_TRUE(printer.print(1, "second line\r\n"));
  EXPECT_EQ(dir.read("echo.prn"), "first line\r\nsecond line\r\n");
}

TEST(SystemPrinter, NotReadyWhenItCannotBeOpened) {
  novra_testing::TempDir dir;
  FakeEnvironment env;
  env.vars["NOVRADEX_LPT1"] = "/dev/no-such-printer";  // a missing device is never created
  env.vars["NOVRADEX_LPT2"] = dir.path();              // a directory
  env.vars["NOVRADEX_LPT3"] = dir.file("no/such/dir/file");
  SystemPrinter printer(env);
  // Ports 0 and 4 have an empty path, which openPort() refuses before any system call.
  for (int port = 0; port <= 4; ++port) {
    SCOPED_TRACE(port);
    EXPECT_FALSE(printer.ready(port));
    EXPECT_FALSE(printer.print(port, "x"));
  }
  EXPECT_FALSE(dir.exists("no-such-printer"));
}

}  // namespace
}  // namespace platform

// The shipped SEND.BAT with the real lrzsz: sz sends over a socket the way
// the door hands its line over, rz receives at the other end.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/download/dsz_log.h"
#include "door/download/send_command.h"
#include "door/session/testing/door_fixture.h"
#include "platform/files.h"
#include "testing/headless_program.h"

namespace door {
namespace {

using novra_testing::startReceiver;

TEST(SendBatTransfer, ShippedScriptSendsTheFileWithSzAndWritesTheResult) {
  if (!testkit::haveProgram("sz") || !testkit::haveProgram("rz")) GTEST_SKIP() << "lrzsz is not installed";

  testing::DoorFixture f;
  Door& d = *f.door;
  d.programDirectory = f.dir.path() + "/";
  std::string script;
  ASSERT_EQ(platform::readWholeFile(std::string(NOVRA_SHIPPED_DIR) + "/download/SEND.BAT", script), 0);
  f.writeDoorFile("SEND.BAT", script);
  d.session.connectSpeed = "19200";
  d.session.dteSpeed = "38400";
  d.session.portNumber = 1;
  d.session.baseText = "03F8";
  d.session.irqText = "4";

  // A name a shell would take apart: the script must keep it one argument.
  std::string bytes;
  for (int i = 0; i < 40000; ++i) bytes += static_cast<char>((i * 7919) >> 3);
  const std::string name = "NOVRA 1;$(touch PWNED)'x.ZIP";
  const std::string path = f.dir.write("dl/" + name, bytes);
  f.dir.write("in/.keep", "");
  const std::string received = f.dir.path() + "/in";
  const std::string dszLog = f.dir.path() + "/dsz.log";

  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const pid_t rz = startReceiver(sv[1], received, sv[0]);
  ASSERT_GT(rz, 0);
  ::close(sv[1]);

  const LineHandover line{std::to_string(sv[0]), {sv[0]}, false};
  const std::vector<std::string> argv = sendArguments(d, path, "Z", line);
  ::setenv("DSZLOG", dszLog.c_str(), 1);
  platform::SystemCommandRunner runner;
  platform::RunOptions options = sendRunOptions(line);
  options.workDir = f.dir.path();
  const int status = runner.run(argv, options);
  ::unsetenv("DSZLOG");
  ::close(sv[0]);
  int rzStatus = 0;
  ::waitpid(rz, &rzStatus, 0);

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(WIFEXITED(rzStatus) && WEXITSTATUS(rzStatus) == 0);
  const auto got = platform::findFiles(received, "*");
  std::string receivedBytes;
  for (const auto& g : got)
    if (g.name != ".keep") platform::readWholeFile(received + "/" + g.name, receivedBytes);
  EXPECT_EQ(receivedBytes, bytes);
  EXPECT_FALSE(platform::fileExists(f.dir.path() + "/PWNED"));
  EXPECT_FALSE(platform::fileExists(received + "/PWNED"));

  const TransferResult r = readDszLog(dszLog);
  EXPECT_TRUE(r.success);
  EXPECT_EQ(r.errors, "0");
  EXPECT_FALSE(r.cps.empty());
}

TEST(SendBatTransfer, NoLineOrAnUnknownProtocolIsAnError) {
  testing::DoorFixture f;
  Door& d = *f.door;
  d.programDirectory = f.dir.path() + "/";
  std::string script;
  ASSERT_EQ(platform::readWholeFile(std::string(NOVRA_SHIPPED_DIR) + "/download/SEND.BAT", script), 0);
  f.writeDoorFile("SEND.BAT", script);
  const std::string path = f.dir.write("dl/F.ZIP", "data");
  const std::string dszLog = f.dir.path() + "/dsz.log";
  ::setenv("DSZLOG", dszLog.c_str(), 1);
  platform::SystemCommandRunner runner;
  for (const char* letter : {"Z", "Q"}) {
    platform::deleteFile(dszLog);
    platform::RunOptions options;
    options.discardOutput = true;
    runner.run(sendArguments(d, path, letter, LineHandover{}), options);
    const TransferResult r = readDszLog(dszLog);
    EXPECT_TRUE(platform::fileExists(dszLog)) << letter;
    EXPECT_FALSE(r.success) << letter;
  }
  ::unsetenv("DSZLOG");
}

}  // namespace
}  // namespace door

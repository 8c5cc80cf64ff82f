// The real door started by a BBS with a NOVRADEX.CNF it cannot use: empty,
// of no BBS type it knows, or unreadable by the BBS's user. The sysop reads
// the reason where the run leaves its messages and in NOVRADEX.LOG.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "door/session/testing/built_door.h"
#include "testing/headless_program.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kBbsUser = 65534;  // nobody: the BBS's user when the test runs as root

struct UnusableConfig {
  const char* name;
  std::function<void(const door::testing::BuiltDoor&)> prepare;
  std::string reason;  // after the configuration's path
};

class ConfigStartProgram : public ::testing::TestWithParam<UnusableConfig> {};

TEST_P(ConfigStartProgram, SaysWhyAndLogsIt) {
  door::testing::BuiltDoor door;
  door.writeDoorSys("pcb");
  GetParam().prepare(door);
  novra_testing::ChildSetup setup;
  if (::geteuid() == 0) {
    // As a BBS runs its doors: under its own user, who owns the door directory.
    fs::permissions(door.dir.path(), fs::perms(0755));
    for (const auto& e : fs::recursive_directory_iterator(door.dir.path()))
      ASSERT_EQ(::lchown(e.path().c_str(), kBbsUser, kBbsUser), 0) << e.path();
    ASSERT_EQ(::chown(door.dir.path().c_str(), kBbsUser, kBbsUser), 0);
    setup.beforeExec = [] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kBbsUser) != 0 || ::setuid(kBbsUser) != 0) ::_exit(126);
    };
  }
  const novra_testing::HeadlessRun run = novra_testing::runHeadless(door.args(), setup);
  EXPECT_EQ(run.status, 0);
  const std::string said = door.dir.file("NOVRADEX.CNF") + GetParam().reason;
  // On the screen a long path goes on over the next row.
  const auto joined = [](std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == ' '; });
    return text;
  };
  EXPECT_NE(joined(run.out + run.err).find(joined(said)), std::string::npos) << run.out << run.err;
  EXPECT_NE(door.log().find(said), std::string::npos) << door.log();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigStartProgram,
    ::testing::Values(
        UnusableConfig{"Empty", [](const door::testing::BuiltDoor& d) { d.dir.write("NOVRADEX.CNF", ""); },
                       " is empty - terminating"},
        UnusableConfig{"NoKnownType", [](const door::testing::BuiltDoor& d) { d.dir.write("NOVRADEX.CNF", "0\r\nBBS\r\n"); },
                       " has BBS type 0, not 1 to 8 - terminating"},
        UnusableConfig{"Unreadable",
                       [](const door::testing::BuiltDoor& d) {
                         fs::permissions(d.dir.file("NOVRADEX.CNF"), fs::perms::none);
                       },
                       " (Error accessing file) (75) - terminating"}),
    [](const ::testing::TestParamInfo<UnusableConfig>& p) { return std::string(p.param.name); });

}  // namespace

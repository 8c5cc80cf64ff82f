// The release as a sysop gets it: the door archive unpacked into an empty
// folder and the Debian package extracted without installing it, each run
// from there. The packages are made once per test run from this build's
// release programs (the ReleasePackages.Build fixture, into
// NOVRA_PACKAGE_DIR).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listgen/list_generator.h"
#include "testing/headless_program.h"
#include "testing/line_peer.h"
#include "testing/pty_program.h"
#include "testing/temp_dir.h"
#include "testing/tmux_pane.h"
#include "testing/vt_screen.h"

namespace {

namespace fs = std::filesystem;

const std::string kVersion = NOVRA_RELEASE_VERSION;
const std::string kTopFolder = "novradex-" + kVersion + "-linux-" + NOVRA_RELEASE_ARCH;
const std::string kDebPrefix = "/opt/novradex";
const std::vector<std::string> kCommands = {"novradex", "loknovr", "novr-xlt", "novradex-setup"};
// What any door directory holds: the programs and the shipped files.
const std::vector<std::string> kDoorFiles = {
    "novradex", "loknovr", "novr-xlt", "LOKNOVR.EXE", "LOKNOVR.DOC", "MENU",         "HELLO",
    "HELP",     "HELP2",   "HELP3",    "AREA",        "AREA2",       "AREA3",        "STATE",
    "MODEM",    "BRAND",   "PROTOCOL.DAT", "SEND.BAT", "NOVRAMNT.HLP"};
// What the release adds to the installed door directory.
const std::vector<std::string> kReleaseFiles = {"novradex-setup", "README.md", "CHANGES", "LICENSE", "example/NOVRADEX.CNF",
                                                "example/DOOR.SYS"};
const std::vector<std::string> kPrograms = {"novradex", "loknovr", "novr-xlt", "LOKNOVR.EXE"};

// The tool's path as the shell would find it, or "".
std::string toolPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

bool haveTool(const std::string& name) { return !toolPath(name).empty(); }

// Runs a program (a tool by its name, anything else by its path) to its end.
novra_testing::HeadlessRun run(std::vector<std::string> argv) {
  if (argv[0].find('/') == std::string::npos) argv[0] = toolPath(argv[0]);
  return novra_testing::runHeadless(argv);
}

std::string packageDir() {
  const char* dir = std::getenv("NOVRA_PACKAGE_DIR");
  return dir ? dir : "";
}

std::string archiveFile() { return packageDir() + "/" + kTopFolder + ".tar.gz"; }

std::string debFile() {
  for (const auto& e : fs::directory_iterator(packageDir()))
    if (e.path().extension() == ".deb") return e.path().string();
  return "";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The man pages and set-up pages the sources hold ("man1/novradex.1",
// "BBS.md"), which the release must carry.
std::vector<std::string> sourceDocs(const std::string& sub) {
  std::vector<std::string> out;
  const fs::path dir = fs::path(NOVRA_TEST_SOURCE_DIR) / "docs" / sub;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    if (sub == "man" && std::regex_match(ext, std::regex(R"(\.[1-9])"))) out.push_back("man" + ext.substr(1) + "/" + name);
    if (sub.empty() && ext == ".md") out.push_back(name);
  }
  return out;
}

// ---- A package unpacked as a sysop does

enum class Kind { Archive, Debian };

struct PackageCase {
  const char* name;
  Kind kind;
};

void PrintTo(const PackageCase& c, std::ostream* os) { *os << c.name; }

struct Unpacked {
  std::string installed;  // the door directory as shipped
  std::string door;       // the one the sysop runs: the same, or the package's made by novradex-setup
};

// Unpacks into `dir`; for the package, novradex-setup from the extraction
// then makes the sysop's door directory, `dir`/door.
Unpacked unpack(Kind kind, const novra_testing::TempDir& dir) {
  Unpacked u;
  if (kind == Kind::Archive) {
    const auto r = run({"tar", "-xzf", archiveFile(), "-C", dir.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    u.installed = u.door = dir.file(kTopFolder);
  } else {
    const auto r = run({"dpkg-deb", "-x", debFile(), dir.file("root")});
    EXPECT_EQ(r.status, 0) << r.err;
    u.installed = dir.file("root") + kDebPrefix;
    u.door = dir.file("door");
    const auto setup = run({u.installed + "/novradex-setup", u.door});
    EXPECT_EQ(setup.status, 0) << setup.err;
  }
  return u;
}

class ReleasePackage : public ::testing::TestWithParam<PackageCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(packageDir().empty()) << "NOVRA_PACKAGE_DIR is not set";
    const char* tool = GetParam().kind == Kind::Archive ? "tar" : "dpkg-deb";
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(fs::exists(GetParam().kind == Kind::Archive ? archiveFile() : debFile()))
        << "no package in " << packageDir();
  }
};

TEST_P(ReleasePackage, HoldsAReadyDoorDirectory) {
  if (GetParam().kind == Kind::Archive) {
    // One top folder, so that unpacking never spills into the BBS's folder.
    const auto list = run({"tar", "-tzf", archiveFile()});
    ASSERT_EQ(list.status, 0) << list.err;
    for (const std::string& entry : lines(list.out)) EXPECT_EQ(entry.rfind(kTopFolder + "/", 0), 0u) << entry;
  }
  novra_testing::TempDir dir;
  const Unpacked u = unpack(GetParam().kind, dir);
  std::vector<std::string> expected = kDoorFiles;
  expected.insert(expected.end(), kReleaseFiles.begin(), kReleaseFiles.end());
  for (const std::string& page : sourceDocs("")) expected.push_back("docs/" + page);
  if (GetParam().kind == Kind::Archive)
    for (const std::string& page : sourceDocs("man")) expected.push_back("share/man/" + page);
  for (const std::string& name : expected) EXPECT_TRUE(fs::is_regular_file(u.installed + "/" + name)) << name;
  for (const std::string& name : kCommands) EXPECT_EQ(::access((u.installed + "/" + name).c_str(), X_OK), 0) << name;
  // The door directory the sysop runs holds the programs and shipped files.
  for (const std::string& name : kDoorFiles) EXPECT_TRUE(fs::is_regular_file(u.door + "/" + name)) << name;
  for (const std::string& name : kPrograms) EXPECT_EQ(::access((u.door + "/" + name).c_str(), X_OK), 0) << name;
}

TEST_P(ReleasePackage, ProgramsNeedOnlyTheCLibraryAndTheLoader) {
  if (!haveTool("readelf")) GTEST_SKIP() << "readelf (binutils) is not installed";
  novra_testing::TempDir dir;
  const Unpacked u = unpack(GetParam().kind, dir);
  const std::regex needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  const std::regex allowed(R"(libc\.so\.6|libm\.so\.6|ld-linux[-a-z0-9_.]*\.so\.[0-9]+)");
  for (const std::string& program : kPrograms) {
    const auto r = run({"readelf", "-d", "-W", u.installed + "/" + program});
    ASSERT_EQ(r.status, 0) << program << ": " << r.err;
    std::vector<std::string> libraries;
    for (const std::string& line : lines(r.out)) {
      std::smatch m;
      if (std::regex_search(line, m, needed)) libraries.push_back(m[1]);
    }
    EXPECT_TRUE(contains(libraries, "libc.so.6")) << program << "\n" << r.out;
    for (const std::string& lib : libraries) EXPECT_TRUE(std::regex_match(lib, allowed)) << program << " needs " << lib;
  }
}

// True once the screen the terminal's bytes draw shows `text`.
bool screenShows(novra_testing::LinePeer& terminal, const std::string& text,
                 std::chrono::milliseconds upTo = std::chrono::seconds(20)) {
  return terminal.waitUntil(
      [&] {
        novra_testing::VtScreen vt(25, 80);
        vt.feed(terminal.seen);
        return vt.screenText().find(text) != std::string::npos;
      },
      upTo);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped example configuration and drop file, with the list and
// download directories under `dir`/run, and the month's list there.
void prepareExampleDoor(const Unpacked& u, const novra_testing::TempDir& dir) {
  const std::string cnf = readFile(u.installed + "/example/NOVRADEX.CNF");
  const std::string drop = readFile(u.installed + "/example/DOOR.SYS");
  ASSERT_NE(cnf.find("@RUN@"), std::string::npos);
  ASSERT_FALSE(drop.empty());
  std::ofstream(u.door + "/NOVRADEX.CNF", std::ios::binary) << std::regex_replace(cnf, std::regex("@RUN@"), dir.file("run"));
  dir.write("bbs/DOOR.SYS", drop);
  dir.write("run/list/NOVRA212.LST", listgen::makeList({3000, 1992, 0}));
  dir.write("run/download/.keep", "");
}

TEST_P(ReleasePackage, RunsADoorSessionOnATerminal) {
  ::signal(SIGPIPE, SIG_IGN);
  novra_testing::TempDir dir;
  const Unpacked u = unpack(GetParam().kind, dir);
  prepareExampleDoor(u, dir);
  // The local session of the example DOOR.SYS (COM0:), on the sysop's terminal.
  novra_testing::PtyProgram door({"./novradex", "NOVRADEX.CNF", dir.file("bbs")}, u.door);
  novra_testing::LinePeer& terminal = door.terminal();
  // The welcome screen first: the example configuration has a download
  // directory.
  ASSERT_TRUE(screenShows(terminal, "Press (Enter) to continue")) << terminal.seen;
  terminal.send("\r");
  ASSERT_TRUE(screenShows(terminal, "Command?")) << terminal.seen;
  terminal.answer("A 212");
  ASSERT_TRUE(screenShows(terminal, "More?")) << terminal.seen;
  {
    novra_testing::VtScreen vt(25, 80);
    vt.feed(terminal.seen);
    EXPECT_NE(vt.screenText().find("\n212-"), std::string::npos) << vt.screenText();
  }
  // No more pages, no other area code: the menu again.
  terminal.send("N");
  bool menu = false;
  for (int i = 0; i < 10 && !menu; ++i) {
    terminal.send("\r");
    menu = screenShows(terminal, "Command?", std::chrono::seconds(2));
  }
  ASSERT_TRUE(menu) << terminal.seen;
  terminal.answer("Q");
  EXPECT_EQ(door.finish(), 0);
  // The sysop's terminal is the shell's again: the door's screen is gone.
  EXPECT_EQ(door.screenAfterExit().find("ALT-H=Help"), std::string::npos) << door.screenAfterExit();
}

// "/REG" on the release's own LOKNOVR.EXE (stripped, built for release):
// patched, packed and copied to the download directory.
TEST_P(ReleasePackage, PersonalisesItsLoknovr) {
  if (!haveTool("zip")) GTEST_SKIP() << "zip is not installed";
  novra_testing::TempDir dir;
  const Unpacked u = unpack(GetParam().kind, dir);
  prepareExampleDoor(u, dir);
  const std::string shipped = readFile(u.door + "/LOKNOVR.EXE");
  novra_testing::PtyProgram reg({"./novradex", "NOVRADEX.CNF", "/REG"}, u.door);
  ASSERT_TRUE(reg.terminal().waitForScreen("Enter your system's PHONE in the above format:")) << reg.terminal().seen;
  reg.terminal().answer("212-555-1212");
  EXPECT_EQ(reg.finish(), 0);
  const std::string screen = reg.screenAfterExit();
  EXPECT_NE(screen.find("LOKNOVR personalization completed!"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("SKIPPED"), std::string::npos) << screen;
  const std::string patched = readFile(u.door + "/LOKNOVR.EXE");
  EXPECT_EQ(patched.size(), shipped.size());
  EXPECT_NE(patched, shipped);
  EXPECT_TRUE(dir.exists("run/download/LOKNOVR.ZIP"));
}

TEST_P(ReleasePackage, LoknovrSearchesAListInTmux) {
  if (!novra_testing::TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  novra_testing::TempDir dir;
  const Unpacked u = unpack(GetParam().kind, dir);
  dir.write("NOVRA212.LST", listgen::makeList({3000, 1992, 0}));
  novra_testing::TmuxPane pane(80, 25,
                               {"sh", "-c", "\"$0\" \"$@\"; echo PROGRAM-ENDED $?", u.door + "/loknovr", "novra212.lst"},
                               dir.path());
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("compliments of:"));
  pane.type("212");
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("212-"));
  for (int i = 0; i < 50 && !pane.waitFor("Enter an Area Code"); ++i) pane.type("n");
  pane.press("Enter");
  EXPECT_TRUE(pane.waitFor("PROGRAM-ENDED 0"));
  EXPECT_TRUE(pane.waitFor("LOKNOVR Finished..."));
}

INSTANTIATE_TEST_SUITE_P(Packages, ReleasePackage,
                         ::testing::Values(PackageCase{"DoorArchive", Kind::Archive},
                                           PackageCase{"DebianPackage", Kind::Debian}),
                         [](const ::testing::TestParamInfo<PackageCase>& p) { return std::string(p.param.name); });

// ---- The Debian package as dpkg sees it

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(packageDir().empty()) << "NOVRA_PACKAGE_DIR is not set";
    if (!haveTool("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
    deb = debFile();
    ASSERT_FALSE(deb.empty()) << "no .deb in " << packageDir();
  }
  std::string field(const std::string& name) {
    const auto r = run({"dpkg-deb", "-f", deb, name});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string value = r.out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  std::string deb;
};

TEST_F(DebianPackage, PutsTheDoorInOptTheCommandsInUsrBinAndTheManPagesInTheManPath) {
  const auto r = run({"dpkg-deb", "-c", deb});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> paths;  // "./usr/bin/novradex -> /opt/novradex/novradex"
  for (const std::string& line : lines(r.out)) {
    const std::size_t at = line.find(" ./");
    if (at != std::string::npos) paths.push_back(line.substr(at + 1));
  }
  for (const std::string& name : kDoorFiles) EXPECT_TRUE(contains(paths, "." + kDebPrefix + "/" + name)) << name;
  for (const std::string& name : kCommands)
    EXPECT_TRUE(contains(paths, "./usr/bin/" + name + " -> " + kDebPrefix + "/" + name)) << name << "\n" << r.out;
  for (const std::string& page : sourceDocs("man"))
    EXPECT_TRUE(contains(paths, "./usr/share/man/" + page + ".gz")) << page << "\n" << r.out;
  const std::regex placed(R"(\./|\./opt/|\./opt/novradex/.*|\./usr/|\./usr/bin/.*|\./usr/share/|\./usr/share/man/.*)");
  for (const std::string& path : paths) {
    EXPECT_TRUE(std::regex_match(path, placed)) << path;
    EXPECT_EQ(path.find("./opt/novradex/share/"), std::string::npos) << path;
  }
}

TEST_F(DebianPackage, DependsOnlyOnTheCLibraryAndRecommendsTheTransferTools) {
  if (!haveTool("dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-shlibdeps (dpkg-dev) is not installed: the package has no Depends";
  const auto info = run({"dpkg-deb", "-I", deb});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(field("Package"), "novradex");
  EXPECT_EQ(field("Version"), kVersion);
  EXPECT_TRUE(std::regex_match(field("Depends"), std::regex(R"(libc6( \(>= [0-9.]+\))?)"))) << info.out;
  EXPECT_EQ(field("Recommends"), "unzip, zip, arj, lrzsz") << info.out;
  EXPECT_EQ(field("Pre-Depends"), "");
}

// ---- novradex-setup, as the package's sysop runs it

TEST_F(DebianPackage, SetupMakesAWritableDoorDirectoryAndKeepsTheSysopsFiles) {
  novra_testing::TempDir dir;
  ASSERT_EQ(run({"dpkg-deb", "-x", deb, dir.file("root")}).status, 0);
  const std::string setup = dir.file("root") + kDebPrefix + "/novradex-setup";

  const auto usage = run({setup});
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage: novradex-setup DIR"), std::string::npos) << usage.err;

  const auto first = run({setup, dir.file("door")});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("./novradex /L"), std::string::npos) << first.out;
  for (const char* name : {"README.md", "CHANGES", "LICENSE", "novradex-setup"})
    EXPECT_FALSE(dir.exists("door/" + std::string(name))) << name;
  EXPECT_FALSE(fs::is_symlink(dir.file("door/novradex")));  // the door's own directory is where its program is

  // The sysop configures the door, edits a screen, and an old program is
  // left from before an upgrade.
  dir.write("door/NOVRADEX.CNF", "the sysop's configuration");
  dir.write("door/MENU", "the sysop's menu");
  dir.write("door/novradex", "an old program");
  const auto again = run({setup, dir.file("door")});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("NOVRADEX.CNF kept"), std::string::npos) << again.out;
  EXPECT_EQ(dir.read("door/NOVRADEX.CNF"), "the sysop's configuration");
  EXPECT_EQ(dir.read("door/MENU"), "the sysop's menu");
  EXPECT_EQ(dir.read("door/novradex"), dir.read("root" + kDebPrefix + "/novradex"));
  EXPECT_EQ(::access(dir.file("door/novradex").c_str(), X_OK), 0);
}

}  // namespace

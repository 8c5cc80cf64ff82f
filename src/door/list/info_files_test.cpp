#include "door/list/info_files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/date_text.h"
#include "door/download/archive_testkit.h"
#include "door/list/list_fixture.h"
#include "door/list/list_session_fixture.h"
#include "door/io/text_file_screens.h"
#include "door/io/text_file_test_rig.h"
#include "listgen/list_generator.h"
#include "platform/files.h"

namespace door {
namespace {

using testing::ListSession;
using testing::TextRig;

const std::string kHead = "@CLS@@X0A\r\n";

std::vector<std::string> crLines(const std::string& text) { return common::splitLines(text, false); }

std::string cut79(const std::string& line) { return line.substr(0, std::min<std::size_t>(line.size(), 79)); }

// NOVRA.INF and NOVRA.SYM as they should come out of a list whose column
// header is in its first block and whose symbols section starts with the
// first "-----" line after it.
std::pair<std::string, std::string> expectedFiles(const std::string& list) {
  std::string inf = kHead, sym;
  bool afterHeader = false, inSymbols = false;
  for (const std::string& line : crLines(list)) {
    if (!afterHeader) {
      if (line.starts_with("PHONE")) {
        afterHeader = true;
        continue;
      }
      inf += cut79(line) + "\r\n";
      continue;
    }
    if (!inSymbols && line.starts_with("-----")) {
      inSymbols = true;
      sym = kHead;
    }
    if (inSymbols && line.find("E N D") == std::string::npos) sym += cut79(line) + "\r\n";
  }
  return {inf, sym};
}

struct Built {
  std::string inf, sym, sent;
};

Built build(const std::string& list, std::int32_t memberDay = 0) {
  TextRig r;
  common::MemoryByteSource source(list);
  common::BlockReader reader(source, static_cast<std::int64_t>(list.size()));
  EXPECT_EQ(r.run([&] { buildInfoFiles(r.d(), reader, r.d().config.listDirectory, memberDay); }), -1);
  return {r.dir.read(kInfoFileName), r.dir.read(kSymbolFileName), r.sent()};
}

TEST(BuildInfoFiles, GeneratedListsGivePreambleAndSymbols) {
  for (std::uint64_t seed : {1u, 2u, 9u}) {
    SCOPED_TRACE(seed);
    listgen::ListOptions o;
    o.listings = 400 * seed;
    o.seed = seed;
    const std::string list = listgen::makeList(o);
    const auto [inf, sym] = expectedFiles(list);
    const Built b = build(list);
    EXPECT_EQ(b.inf, inf);
    EXPECT_EQ(b.sym, sym);
    EXPECT_TRUE(b.sym.starts_with(kHead + std::string(78, '-') + "\r\n"));
    EXPECT_EQ(b.sym.find("E N D"), std::string::npos);
    // The message, three dots, then one taken away again.
    EXPECT_NE(b.sent.find("\r\nCreating this month's information files ...\b \b"), std::string::npos);
  }
}

TEST(BuildInfoFiles, ListsWithoutHeaderOrSymbols) {
  // No "PHONE" line: the whole list goes to NOVRA.INF, cut to 79.
  std::string noHeader = "Preamble\r\n" + std::string(100, 'p') + "\r\n";
  for (int i = 0; i < 200; ++i)
    noHeader += fixture::listing("212-555-" + std::to_string(1000 + i), "NY", "NYC", "Sy", 'P', "", ' ', "B") + "\r\n";
  noHeader += std::string(78, '-') + "\r\nkey\r\nunterminated";
  Built b = build(noHeader);
  std::string whole = kHead;
  for (const std::string& line : crLines(noHeader)) whole += cut79(line) + "\r\n";
  EXPECT_EQ(b.inf, whole);
  EXPECT_TRUE(b.inf.find(std::string(79, 'p') + "\r\n") != std::string::npos);
  EXPECT_EQ(b.inf.find(std::string(80, 'p')), std::string::npos);
  EXPECT_TRUE(b.inf.ends_with("key\r\n"));
  EXPECT_EQ(b.sym, "");

  // A header but no rule after its block: NOVRA.SYM stays empty.
  listgen::ListOptions o;
  o.listings = 300;
  std::string list = listgen::makeList(o);
  list.resize(list.find(std::string(78, '-')));
  b = build(list);
  EXPECT_EQ(b.inf, expectedFiles(list).first);
  EXPECT_EQ(b.sym, "");

  // A symbols section in the header's own block is never found.
  b = build(fixture::smallList());
  EXPECT_EQ(b.inf, kHead + "The National NOVRA List, this month\r\n\r\n");
  EXPECT_EQ(b.sym, "");
}

TEST(BuildInfoFiles, TheSymbolsStartAtARuleOfFifteenDashesWhereverItFalls) {
  listgen::ListOptions o;
  o.listings = 300;
  std::string head = listgen::makeList(o);
  head.resize(head.find(std::string(78, '-')));
  for (std::size_t dashes : {14u, 15u, 16u, 29u}) {
    for (std::size_t shift = 0; shift < 15; ++shift) {
      SCOPED_TRACE(::testing::Message() << dashes << " dashes after " << shift);
      const std::string rule(dashes, '-');
      const Built b = build(head + std::string(shift, 'x') + "\r\n" + rule + "\r\nkey\r\n");
      EXPECT_EQ(b.sym, dashes >= 15 ? kHead + rule + "\r\nkey\r\n" : "");
    }
  }
}

TEST(BuildInfoFiles, BuiltOncePerListAndDatedLikeTheArchiveMember) {
  TextRig r;
  listgen::ListOptions o;
  o.listings = 300;
  const std::string list = listgen::makeList(o);
  const std::string dir = r.d().config.listDirectory;
  const std::string listPath = r.dir.write("NOVRA123.LST", list);
  const platform::CalendarDate nov5{2026, 11, 5}, nov1{2026, 11, 1};

  ListState st;
  ASSERT_EQ(st.list.file.open(listPath, platform::File::Mode::Read), 0);
  st.list.size = static_cast<std::int64_t>(list.size());
  st.list.day = common::dayNumber(nov5);
  st.downloads.directory.listMember.name = "NOVRA123.LST";
  st.downloads.directory.listMember.day = common::dayNumber(nov5);

  auto startOnce = [&] {
    r.caller.clearSent();
    r.run([&] { buildInfoFilesIfNeeded(r.d(), st); });
    return r.sent().find("Creating") != std::string::npos;
  };
  EXPECT_TRUE(infoFilesOutOfDate(dir, st.list.day));
  EXPECT_TRUE(startOnce());
  for (const char* name : {kInfoFileName, kSymbolFileName}) {
    const auto stamp = platform::fileStamp(dir + name);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->date, nov5);
    EXPECT_EQ(stamp->secondsSinceMidnight, 0);
  }
  EXPECT_FALSE(startOnce());

  // A list on disk newer than the archive's member is built at every start.
  st.downloads.directory.listMember.day = common::dayNumber(nov1);
  st.list.day = common::dayNumber(nov5) + 1;
  EXPECT_TRUE(startOnce());
  EXPECT_EQ(platform::fileStamp(dir + kInfoFileName)->date, nov1);
  EXPECT_TRUE(startOnce());

  // Without a list member the files keep the day they were written.
  st.downloads.directory.listMember = {};
  EXPECT_TRUE(startOnce());
  const auto stamp = platform::fileStamp(dir + kSymbolFileName);
  EXPECT_NE(stamp->date, nov1);
  EXPECT_EQ(stamp->secondsSinceMidnight, 0);
}

// What a build that did not finish leaves (a start on a full disk with an
// older door left both files empty but dated like the list) is built again.
TEST(BuildInfoFiles, MissingEmptyOrOlderFilesAreBuiltAgain) {
  testkit::TempDir dir;
  const std::string d = dir.path() + "/";
  const std::int32_t day = common::dayNumber({2026, 12, 1});
  struct Case {
    const char* what;
    const char* inf;  // nullptr: missing
    const char* infStamp;
    const char* sym;
    const char* symStamp;
    bool outOfDate;
  } cases[] = {
      {"both current", "@CLS@@X0A\r\n", "2026-12-01 00:00", "@CLS@@X0A\r\n", "2026-12-01 00:00", false},
      {"an empty NOVRA.SYM (a list without symbols)", "@CLS@@X0A\r\n", "2026-12-01 00:00", "", "2026-12-01 00:00",
       false},
      {"both empty, dated like the list", "", "2026-12-01 00:00", "", "2026-12-01 00:00", true},
      {"NOVRA.INF missing", nullptr, "", "@CLS@@X0A\r\n", "2026-12-01 00:00", true},
      {"NOVRA.INF older", "@CLS@@X0A\r\n", "2026-11-30 23:59", "@CLS@@X0A\r\n", "2026-12-01 00:00", true},
      {"NOVRA.SYM missing", "@CLS@@X0A\r\n", "2026-12-01 00:00", nullptr, "", true},
      {"NOVRA.SYM older", "@CLS@@X0A\r\n", "2026-12-01 00:00", "@CLS@@X0A\r\n", "2026-11-01 00:00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::deleteFile(d + kInfoFileName);
    platform::deleteFile(d + kSymbolFileName);
    if (c.inf) testkit::writeFile(d, kInfoFileName, c.inf, c.infStamp);
    if (c.sym) testkit::writeFile(d, kSymbolFileName, c.sym, c.symStamp);
    EXPECT_EQ(infoFilesOutOfDate(d, day), c.outOfDate);
  }
}

// A full disk part way through: the kernel cuts a write short at the file
// size limit. Neither file takes the place of the old ones, no temporary
// file stays, and the next start builds them again.
TEST(BuildInfoFiles, AShortWriteLeavesTheOldFiles) {
  TextRig r;
  const std::string dir = r.d().config.listDirectory;
  testkit::writeFile(dir, kInfoFileName, "old info\r\n", "2026-11-01 00:00");
  testkit::writeFile(dir, kSymbolFileName, "old symbols\r\n", "2026-11-01 00:00");
  std::string list;
  for (int i = 0; i < 200; ++i) list += "A preamble line of some length, " + std::string(40, 'p') + "\r\n";
  list += "PHONE\r\n";
  for (int i = 0; i < 200; ++i) list += "a body line, " + std::string(60, 'b') + "\r\n";
  list += std::string(78, '-') + "\r\n";
  for (int i = 0; i < 200; ++i) list += "A symbol line, " + std::string(60, 's') + "\r\n";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    common::MemoryByteSource source(list);
    common::BlockReader reader(source, static_cast<std::int64_t>(list.size()));
    r.run([&] { buildInfoFiles(r.d(), reader, dir, common::dayNumber({2026, 12, 1})); });
    int unreported = 0;
    for (const char* name : {kInfoFileName, kSymbolFileName})
      if (r.sent().find("Error: " + dir + name + " (Error accessing file) (57)") == std::string::npos) ++unreported;
    ::_exit(unreported);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a failed write was not reported";
  EXPECT_EQ(r.dir.read(kInfoFileName), "old info\r\n");
  EXPECT_EQ(r.dir.read(kSymbolFileName), "old symbols\r\n");
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_FALSE(e.path().filename().string().starts_with(".novradex-")) << e.path();
  EXPECT_TRUE(infoFilesOutOfDate(dir, common::dayNumber({2026, 12, 1})));
}

TEST(BuildInfoFiles, UnwritableFilesAreReportedAndTheDoorGoesOn) {
  TextRig r;
  r.d().config.listDirectory = r.dir.path() + "/missing/";
  const std::string list = fixture::smallList();
  common::MemoryByteSource source(list);
  common::BlockReader reader(source, static_cast<std::int64_t>(list.size()));
  EXPECT_EQ(r.run([&] { buildInfoFiles(r.d(), reader, r.d().config.listDirectory, 0); }), -1);
  EXPECT_NE(r.sent().find("Error: " + r.d().config.listDirectory + kInfoFileName), std::string::npos);
  EXPECT_NE(r.sent().find("Error: " + r.d().config.listDirectory + kSymbolFileName), std::string::npos);
}

// A list whose preamble and symbols fit a page, with its header in the
// first block and its symbols section in a later one.
std::string shortList() {
  std::string s = "Preamble line one\r\nPreamble line two\r\n";
  s += "PHONE        ST     CITY     SYSOP\r\n";
  for (int i = 0; i < 150; ++i)
    s += fixture::listing("212-555-" + std::to_string(1000 + i), "NY", "NYC", "Sysop", 'P', "", ' ', "Board") +
         "\r\n";
  s += std::string(78, '-') + "\r\nSymbols explained here\r\n" + std::string(78, '-') +
       "\r\n          E N D   O F   T H E   L I S T\r\n";
  return s;
}

TEST(InfoCommands, TheFourCommandsInASession) {
  ListSession t;
  installInfoHooks(*t.f.door, t.state);
  t.config.downloadDirectory = "NONE";
  t.writeList("NOVRA123.LST", shortList());
  t.f.dir.write("lists/novra123.nws", "News of the month\r\n");
  for (const char* command : {"I", "E", "R", "W"})
    t.f.caller.when("Command? ", std::string(command) + "\r").when("Press (Enter) to continue", "\r");
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string& sent = t.sent();
  EXPECT_NE(sent.find("Creating this month's information files "), std::string::npos);
  const std::size_t inf = sent.find("Preamble line two\r\n\r\nPress (Enter) to continue");
  const std::size_t sym = sent.find("Symbols explained here\r\n" + std::string(78, '-') + "\r\n\r\nPress (Enter)");
  const std::size_t news = sent.find("News of the month\r\n\r\nPress (Enter)");
  const std::size_t none = sent.find(std::string("\r\n") + kNotAvailable + "\r\n\r\nPress (Enter)");
  EXPECT_NE(inf, std::string::npos);
  EXPECT_NE(sym, std::string::npos);
  EXPECT_NE(news, std::string::npos);
  EXPECT_NE(none, std::string::npos);
  EXPECT_TRUE(inf < sym && sym < news && news < none);
  EXPECT_EQ(t.f.door->listFileName, "NOVRA123.LST");
  EXPECT_EQ(t.f.door->listDateText, "11-05-2026");
}

TEST(InfoCommands, LocalCallsPageTheNewsAt22Lines) {
  TextRig r(false, true);
  std::string news;
  for (int i = 1; i <= 30; ++i) news += "news " + std::to_string(i) + "\r\n";
  r.dir.write("N.NWS", news);
  ListState st;
  st.list.newsName = "N.NWS";
  r.keys.type("N\r");  // at the More? prompt
  EXPECT_EQ(r.run([&] { showInfoCommand(r.d(), st, 'R'); }), -1);
  EXPECT_EQ(r.screen.rowTrimmed(1), "news 1");
  EXPECT_EQ(r.screen.rowTrimmed(22), "news 22");
  EXPECT_EQ(r.screen.rowTrimmed(23).find("news"), std::string::npos);
  EXPECT_TRUE(r.s().displayCancelled);
  EXPECT_EQ(r.s().pageLength, 23);
}

TEST(InfoCommands, ShippedScreensInASession) {
  ListSession t;
  installInfoHooks(*t.f.door, t.state);
  installTextScreenHooks(t.f.door->hooks);
  t.config.downloadDirectory = "NONE";
  t.writeList("NOVRA123.LST", shortList());
  for (const char* name : {"MENU", "HELLO", "HELP", "HELP2", "HELP3"}) {
    std::string bytes;
    platform::readWholeFile(std::string(NOVRA_SHIPPED_DIR) + "/" + name, bytes);
    t.f.writeDoorFile(name, bytes);
  }
  t.f.caller.when("Press (Enter) to continue", "\r")
      .when("Command? ", "H\r")
      .when("(H)elp, More? ", "\r")
      .when("(H)elp, More? ", "\r")
      .when("Press (Enter) to continue", "\r")
      .when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  const std::string& sent = t.sent();
  EXPECT_NE(sent.find("The list on this system is NOVRA123.LST, dated 11-05-2026."), std::string::npos);
  EXPECT_NE(sent.find("Search the NOVRA National BBS List"), std::string::npos);
  EXPECT_NE(sent.find("page 3 of 3"), std::string::npos);
  EXPECT_TRUE(t.f.caller.scriptDone());
}

}  // namespace
}  // namespace door

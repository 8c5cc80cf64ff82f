#include "door/list/list_startup.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"
#include "door/list/info_files.h"
#include "door/list/list_fixture.h"
#include "door/list/list_session_fixture.h"
#include "platform/files.h"

namespace door {
namespace {

using testing::countOf;
using testing::ListSession;
namespace fs = std::filesystem;

const std::string kGoodList = fixture::smallList();

class ListStartup : public ::testing::Test {
 protected:
  ListSession t;
  void quitAtMenu() { t.f.caller.when("Command? ", "Q\r"); }
  bool said(const std::string& text) const { return t.sent().find(text) != std::string::npos; }
};

TEST_F(ListStartup, ListOnDiskWithoutArchiveIsTakenUp) {
  t.config.downloadDirectory = "NONE";
  t.writeList("novra123.lst", kGoodList);
  t.writeList("NOVRA122.LST", kGoodList, "2026-10-05 10:00");
  quitAtMenu();
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(t.state.list.name, "novra123.lst");
  EXPECT_EQ(t.state.list.dateText, "11-05-2026");
  EXPECT_EQ(t.state.list.size, static_cast<std::int64_t>(kGoodList.size()));
  EXPECT_EQ(t.state.list.newsName, "novra123.NWS");
  EXPECT_EQ(t.state.list.textName, "novra123.TXT");
  EXPECT_TRUE(said("Command? "));
}

TEST_F(ListStartup, TheListClosesAndOpensAgainAroundATransfer) {
  t.config.downloadDirectory = "NONE";
  t.writeList("NOVRA123.LST", kGoodList);
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  ASSERT_TRUE(t.state.list.file.isOpen());
  closeList(t.state);
  EXPECT_FALSE(t.state.list.file.isOpen());
  EXPECT_EQ(reopenList(t.listDir(), t.state), 0);
  EXPECT_TRUE(t.state.list.file.isOpen());
}

TEST_F(ListStartup, NoListAndNoDownloadDirectory) {
  t.config.downloadDirectory = "NONE";
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("\r\nNOVRA list not found in " + t.listDir() + "\r\n"));
  EXPECT_FALSE(said("Command? "));
}

TEST_F(ListStartup, NoListAndNoArchive) {
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("\r\n\aNo NOVRA list was found in " + t.listDir() + "\r\nNo download ZIP was found in " +
                   t.downloadDir() + "\r\n"));
}

TEST_F(ListStartup, ModifiedListIsRefused) {
  t.config.downloadDirectory = "NONE";
  t.writeList("NOVRA123.LST", "212-555-1212 NY\n212-555-1213 NY\n");  // line feeds only
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("\r\nModified NOVRA lists cannot be used!\r\n"));
  EXPECT_FALSE(said("Command? "));
}

TEST_F(ListStartup, CarriageReturnLineFeedOnlyCountsInTheFirst512Bytes) {
  t.config.downloadDirectory = "NONE";
  t.writeList("NOVRA123.LST", std::string(512, 'x') + "\r\n" + kGoodList);
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("Modified NOVRA lists cannot be used!"));
}

TEST_F(ListStartup, DownloadsOffShowUnavailable) {
  t.config.downloadEnabled = 0;
  t.writeList("NOVRA123.LST", kGoodList);
  testkit::writeFile(t.downloadDir(), "NOVRA123.ZIP", "not really", "2026-11-01 10:00");
  quitAtMenu();
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(t.state.downloads.listArchive.name, "Unavailable");
}

// Archives made by the real packers, and extraction by the real extractors.
class ArchiveStartup : public ::testing::TestWithParam<ArchiveKind> {
 protected:
  void SetUp() override {
    const char* packer = GetParam() == ArchiveKind::Zip ? "zip" : "arj";
    const char* extractor = GetParam() == ArchiveKind::Zip ? "unzip" : "arj";
    if (!testkit::haveProgram(packer) || !testkit::haveProgram(extractor)) GTEST_SKIP() << "no " << packer;
    t.f.sys.commands = &runner;
  }
  std::string ext() const { return GetParam() == ArchiveKind::Zip ? "ZIP" : "ARJ"; }
  // Packs files written to a scratch directory into the download directory.
  void pack(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& files,
            const std::string& stamp = "2026-12-01 09:00") {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) {
      testkit::writeFile(src.path(), name, bytes, stamp);
      names.push_back(name);
    }
    std::string path = t.downloadDir() + archive + "." + ext();
    ASSERT_TRUE(GetParam() == ArchiveKind::Zip ? testkit::makeZip(src.path(), path, names)
                                               : testkit::makeArj(src.path(), path, names));
  }
  bool said(const std::string& text) const { return t.sent().find(text) != std::string::npos; }
  ListSession t;
  testkit::TempDir src;
  platform::SystemCommandRunner runner;
};

TEST_P(ArchiveStartup, NewerListMemberIsExtractedWithItsTextAndNews) {
  t.writeList("NOVRA123.LST", kGoodList, "2026-11-05 10:00");
  pack("NOVRA124", {{"NOVRA124.LST", kGoodList + kGoodList}, {"NOVRA124.TXT", "text\r\n"}, {"NOVRA124.NWS", "n\r\n"}});
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("\r\nExtracting new NOVRA124.LST from NOVRA124." + ext() + ", Please wait, Jane ...\r\n"));
  EXPECT_EQ(t.state.list.name, "NOVRA124.LST");
  EXPECT_EQ(t.state.list.dateText, "12-01-2026");
  EXPECT_EQ(t.state.list.size, static_cast<std::int64_t>(2 * kGoodList.size()));
  EXPECT_EQ(t.state.list.textName, "NOVRA124.TXT");
  EXPECT_EQ(t.state.list.newsName, "NOVRA124.NWS");
  EXPECT_TRUE(platform::fileExists(t.listDir() + "NOVRA124.TXT"));
  EXPECT_TRUE(platform::fileExists(t.listDir() + "NOVRA124.NWS"));
  EXPECT_TRUE(platform::fileExists(t.listDir() + "NOVRA123.LST"));  // the old list stays
}

TEST_P(ArchiveStartup, ListMemberOfTheSameDateIsNotExtracted) {
  t.writeList("NOVRA124.LST", kGoodList, "2026-12-01 18:00");
  pack("NOVRA124", {{"NOVRA124.LST", kGoodList + kGoodList}});
  platform::FakeCommandRunner fake;
  t.f.sys.commands = &fake;
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_FALSE(said("Extracting new"));
  EXPECT_EQ(t.state.list.size, static_cast<std::int64_t>(kGoodList.size()));
}

TEST_P(ArchiveStartup, EleventhMemberIsNotSeen) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= 10; ++i) files.emplace_back("F" + std::to_string(i) + ".DAT", "x");
  files.emplace_back("NOVRA124.LST", kGoodList);
  pack("NOVRA124", files);
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("\r\n\aNOVRA124." + ext() + " does not contain a NOVRA list\r\n"));
}

TEST_P(ArchiveStartup, HostileMemberNameIsExtractedLiterallyAndRunsNothing) {
  const std::string hostile = "NOVRA1;touch PWNED;.LST";
  // The last list member read is the one taken; the decoy before it stays packed.
  pack("NOVRA124", {{"NOVRA1.LST", "decoy\r\n"}, {hostile, kGoodList}});
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(t.state.list.name, "NOVRA1;TOUCH PWNED;.LST");
  EXPECT_TRUE(platform::fileExists(t.listDir() + hostile));
  EXPECT_FALSE(platform::fileExists(t.listDir() + "NOVRA1.LST"));
  EXPECT_FALSE(platform::fileExists(t.listDir() + "PWNED"));
  EXPECT_FALSE(platform::fileExists("PWNED"));
  EXPECT_FALSE(platform::fileExists(src.path() + "/PWNED"));
}

// Members stored as links (zip -y, arj -a1) to a file of the host: the list
// directory never gets a link, and no file in it holds the target's bytes.
TEST_P(ArchiveStartup, MembersStoredAsLinksNeverBecomeLinks) {
  const std::string secret = kGoodList + "SECRET OF THE HOST\r\n";  // would pass as a list
  testkit::writeFile(src.path(), "outside/passwd", secret);
  const std::string target = src.path() + "/outside/passwd";
  const auto packLinks = [&](bool listIsLink) {
    fs::remove(t.downloadDir() + "NOVRA124." + ext());
    for (const char* name : {"NOVRA124.LST", "NOVRA124.NWS"}) fs::remove(src.path() + "/" + name);
    if (listIsLink) {
      fs::create_symlink(target, src.path() + "/NOVRA124.LST");
    } else {
      testkit::writeFile(src.path(), "NOVRA124.LST", kGoodList, "2026-12-01 09:00");
    }
    fs::create_symlink(target, src.path() + "/NOVRA124.NWS");
    const std::string archive = t.downloadDir() + "NOVRA124." + ext();
    const std::vector<std::string> names{"NOVRA124.LST", "NOVRA124.NWS"};
    ASSERT_TRUE(GetParam() == ArchiveKind::Zip ? testkit::makeZip(src.path(), archive, names, "-y")
                                               : testkit::makeArj(src.path(), archive, names, "-a1"));
  };
  installInfoHooks(*t.f.door, t.state);
  for (bool listIsLink : {true, false}) {
    SCOPED_TRACE(listIsLink ? "list and news are links" : "news is a link");
    fs::remove_all(t.listDir());
    fs::create_directory(t.listDir());
    packLinks(listIsLink);
    t.f.caller.clearSent();
    t.f.caller.when("Command? ", "R\r").when("Press (Enter) to continue", "\r").when("Command? ", "Q\r");
    EXPECT_EQ(t.run(), 0);
    for (const auto& e : fs::directory_iterator(t.listDir())) {
      EXPECT_FALSE(fs::is_symlink(e.symlink_status())) << e.path();
      EXPECT_NE(testkit::readFile(e.path().string()), secret) << e.path();
      EXPECT_FALSE(e.path().filename().string().starts_with(".novradex-")) << e.path();
    }
    EXPECT_FALSE(said("SECRET OF THE HOST"));
    // Without a list member of its own there is no list; with one, the call goes on.
    EXPECT_EQ(said("Command? "), !listIsLink);
  }
}

// Another node has the old list open while this one extracts a newer list
// of the same name: it goes on reading the list it opened, whole.
TEST_P(ArchiveStartup, ANodeReadingTheOldListKeepsItWhole) {
  const std::string oldList = kGoodList + "old month\r\n";
  t.writeList("NOVRA124.LST", oldList, "2026-11-01 10:00");
  platform::File otherNode;
  ASSERT_EQ(otherNode.open(t.listDir() + "NOVRA124.LST", platform::File::Mode::Read), 0);
  pack("NOVRA124", {{"NOVRA124.LST", kGoodList + kGoodList}});
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_EQ(t.state.list.size, static_cast<std::int64_t>(2 * kGoodList.size()));
  std::string seen(oldList.size() + 100, '\0');
  std::size_t got = 0;
  otherNode.seek(0);
  otherNode.read(seen.data(), seen.size(), got);
  seen.resize(got);
  EXPECT_EQ(seen, oldList);
}

TEST_P(ArchiveStartup, MissingExtractorEndsLikeAFailedExtraction) {
  pack("NOVRA124", {{"NOVRA124.LST", kGoodList}});
  platform::FakeCommandRunner missing;
  missing.status = platform::kNotRun;
  t.f.sys.commands = &missing;
  EXPECT_EQ(t.run(), 0);
  ASSERT_EQ(missing.calls.size(), 1u);
  EXPECT_FALSE(missing.calls[0].shell);
  EXPECT_TRUE(said("\r\n\aError extracting NOVRA124.LST from NOVRA124." + ext() + "\r\n"));
}

TEST_P(ArchiveStartup, UnreadableArchiveWithoutList) {
  testkit::writeFile(t.downloadDir(), "NOVRA124." + ext(), "garbage, not an archive at all");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(said("NOVRA124." + ext() + " does not contain a NOVRA list"));
}

TEST_P(ArchiveStartup, UnreadableArchiveWithAListOnDiskIsNoFailure) {
  t.writeList("NOVRA123.LST", kGoodList);
  testkit::writeFile(t.downloadDir(), "NOVRA124." + ext(), "garbage, not an archive at all");
  t.f.caller.when("Command? ", "Q\r");
  EXPECT_EQ(t.run(), 0);
  EXPECT_TRUE(t.state.downloads.directory.unreadable);
  EXPECT_EQ(t.state.list.name, "NOVRA123.LST");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveStartup, ::testing::Values(ArchiveKind::Zip, ArchiveKind::Arj),
                         [](const auto& p) { return std::string(p.param == ArchiveKind::Zip ? "Zip" : "Arj"); });

}  // namespace
}  // namespace door

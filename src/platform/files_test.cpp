#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/environment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/novra-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    FakeEnvironment none;
    setDriveMapFromEnvironment(none);
    fs::remove_all(dir_);
  }
  std::string at(const std::string& rel) const { return dir_ + "/" + rel; }
  void put(const std::string& rel, const std::string& bytes) {
    fs::create_directories(fs::path(at(rel)).parent_path());
    ASSERT_EQ(writeWholeFile(at(rel), bytes), fileerr::kOk);
  }
  std::string dir_;
};

TEST_F(FilesTest, UpperCaseNamesFindLowerCaseFiles) {
  put("novra/novra123.lst", "list");
  put("novra/Menu", "menu");
  EXPECT_EQ(hostPath(dir_ + "\\NOVRA\\NOVRA123.LST"), at("novra/novra123.lst"));
  EXPECT_TRUE(fileExists(dir_ + "/NOVRA/MENU"));
  EXPECT_EQ(fileSize(dir_ + "/NOVRA/NOVRA123.LST"), 4);
  std::string text;
  EXPECT_EQ(readWholeFile(dir_ + "\\Novra\\menu", text), fileerr::kOk);
  EXPECT_EQ(text, "menu");
  // A trailing separator stays, so a directory can be put in front of a name.
  EXPECT_EQ(hostPath(dir_ + "\\NOVRA\\"), at("novra/"));
  // A missing name keeps the spelling it was given, for creating.
  EXPECT_EQ(hostPath(dir_ + "/NOVRA/NOVRADEX.LOG"), at("novra/NOVRADEX.LOG"));
  EXPECT_EQ(hostPath(dir_ + "/NEWDIR/X.TXT"), at("NEWDIR/X.TXT"));
}

TEST_F(FilesTest, DriveLetterMapsToConfiguredDirectory) {
  put("c/novra/novra.inf", "x");
  FakeEnvironment env;
  env.vars["NOVRADEX_DRIVE_C"] = at("c");
  setDriveMapFromEnvironment(env);
  EXPECT_EQ(hostPath("C:\\NOVRA\\NOVRA.INF"), at("c/novra/novra.inf"));
  EXPECT_EQ(hostPath("c:NOVRA\\NOVRA.INF"), at("c/novra/novra.inf"));
  EXPECT_EQ(hostPath("D:\\TMP"), "/tmp");  // unmapped letters mean "/"
}

TEST_F(FilesTest, ErrorNumbersForMissingFileAndFolder) {
  File f;
  EXPECT_EQ(f.open(at("missing.txt"), File::Mode::Read), fileerr::kNotFound);
  EXPECT_EQ(f.open(at("nodir/missing.txt"), File::Mode::Read), fileerr::kPathNotFound);
  EXPECT_EQ(f.open(at("nodir/new.txt"), File::Mode::Create), fileerr::kPathNotFound);
  EXPECT_EQ(f.open(dir_, File::Mode::Read), fileerr::kAccessDenied);
  EXPECT_EQ(fileSize(at("missing.txt")), -1);
  EXPECT_EQ(fileSize(dir_), -1);
  EXPECT_FALSE(fileStamp(at("missing.txt")));
  EXPECT_EQ(deleteFile(at("missing.txt")), fileerr::kNotFound);
  EXPECT_EQ(renameFile(at("missing.txt"), at("b.txt")), fileerr::kNotFound);
  std::size_t got = 9;
  char b;
  EXPECT_EQ(f.read(&b, 1, got), fileerr::kBadHandle);
  EXPECT_EQ(f.write("x"), fileerr::kBadHandle);
  EXPECT_EQ(fileerr::fromErrno(EACCES), fileerr::kAccessDenied);
  EXPECT_EQ(fileerr::fromErrno(ENOSPC), fileerr::kDiskFull);
}

TEST_F(FilesTest, OpenReadSeekWrite) {
  File w;
  ASSERT_EQ(w.open(at("data.bin"), File::Mode::Create), fileerr::kOk);
  EXPECT_EQ(w.write("0123456789"), fileerr::kOk);
  EXPECT_EQ(w.size(), 10);
  w.close();

  File r;
  ASSERT_EQ(r.open(at("DATA.BIN"), File::Mode::Read), fileerr::kOk);
  char buf[8];
  std::size_t got = 0;
  ASSERT_EQ(r.seek(6), fileerr::kOk);
  EXPECT_EQ(r.read(buf, sizeof buf, got), fileerr::kOk);
  EXPECT_EQ(std::string(buf, got), "6789");
  EXPECT_EQ(r.read(buf, sizeof buf, got), fileerr::kEndOfFile);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(r.seek(-1), fileerr::kBadRecord);

  File rw;
  ASSERT_EQ(rw.open(at("data.bin"), File::Mode::ReadWrite), fileerr::kOk);
  ASSERT_EQ(rw.seek(2), fileerr::kOk);
  EXPECT_EQ(rw.write("AB"), fileerr::kOk);
  EXPECT_EQ(rw.position(), 4);
  File moved = std::move(rw);
  EXPECT_FALSE(rw.isOpen());
  EXPECT_TRUE(moved.isOpen());
  moved.close();
  std::string text;
  ASSERT_EQ(readWholeFile(at("data.bin"), text), fileerr::kOk);
  EXPECT_EQ(text, "01AB456789");
  EXPECT_EQ(rw.open(at("absent"), File::Mode::ReadWrite), fileerr::kNotFound);
}

// A read at an offset gets the bytes there and leaves the position where
// the reads before it left it.
TEST_F(FilesTest, ReadAtAnOffsetLeavesThePosition) {
  put("data.bin", "0123456789");
  File r;
  ASSERT_EQ(r.open(at("data.bin"), File::Mode::Read), fileerr::kOk);
  char buf[8];
  std::size_t got = 0;
  ASSERT_EQ(r.read(buf, 2, got), fileerr::kOk);
  struct Case {
    std::int64_t offset;
    std::size_t n;
    int error;
    std::string bytes;
  } cases[] = {{0, 4, fileerr::kOk, "0123"}, {6, 8, fileerr::kOk, "6789"}, {10, 8, fileerr::kEndOfFile, ""},
               {99, 8, fileerr::kEndOfFile, ""}, {-1, 8, fileerr::kBadRecord, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(r.readAt(c.offset, buf, c.n, got), c.error) << c.offset;
    EXPECT_EQ(std::string(buf, got), c.bytes) << c.offset;
  }
  EXPECT_EQ(r.position(), 2);
  ASSERT_EQ(r.read(buf, 3, got), fileerr::kOk);
  EXPECT_EQ(std::string(buf, got), "234");
  File closed;
  EXPECT_EQ(closed.readAt(0, buf, 1, got), fileerr::kBadHandle);
}

TEST_F(FilesTest, StampRenameCopyDelete) {
  put("a.lst", "abc");
  FileStamp s{CalendarDate{1992, 12, 20}, 23 * 3600 + 50 * 60 + 8};
  ASSERT_EQ(setFileStamp(at("A.LST"), s), fileerr::kOk);
  auto got = fileStamp(at("a.lst"));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->date, s.date);
  EXPECT_EQ(got->secondsSinceMidnight, s.secondsSinceMidnight);

  ASSERT_EQ(copyFile(at("A.LST"), at("B.LST")), fileerr::kOk);
  EXPECT_EQ(fileSize(at("B.LST")), 3);
  EXPECT_EQ(fileStamp(at("B.LST"))->date, s.date);  // copy keeps the date

  EXPECT_EQ(renameFile(at("a.lst"), at("b.lst")), fileerr::kFileExists);
  EXPECT_EQ(renameFile(at("a.lst"), at("c.lst")), fileerr::kOk);
  EXPECT_FALSE(fileExists(at("a.lst")));
  EXPECT_TRUE(fileExists(at("c.lst")));
  EXPECT_EQ(deleteFile(at("C.LST")), fileerr::kOk);
  EXPECT_FALSE(fileExists(at("c.lst")));
  EXPECT_EQ(deleteFile(dir_), fileerr::kAccessDenied);
  EXPECT_TRUE(directoryExists(dir_));
  EXPECT_FALSE(directoryExists(at("B.LST")));
}

// Whatever the two names, a copy never leaves a truncated or partial file:
// onto itself it changes nothing, a failed one leaves the old file, and no
// scratch file stays behind.
TEST_F(FilesTest, CopyOntoItselfOrFailingKeepsTheDestination) {
  put("door/LOKNOVR.ZIP", "the archive");
  fs::create_directory_symlink(at("door"), at("linked"));
  fs::create_hard_link(at("door/LOKNOVR.ZIP"), at("hard.zip"));
  struct Case {
    const char* name;
    std::string from, to;
    int result;
  } cases[] = {
      {"dot in the path", at("door/LOKNOVR.ZIP"), at("door/./LOKNOVR.ZIP"), fileerr::kOk},
      {"directory link", at("door/LOKNOVR.ZIP"), at("linked/loknovr.zip"), fileerr::kOk},
      {"hard link", at("hard.zip"), at("door/LOKNOVR.ZIP"), fileerr::kOk},
      {"missing source", at("door/NONE.ZIP"), at("door/LOKNOVR.ZIP"), fileerr::kNotFound},
      {"source is a folder", at("linked"), at("door/LOKNOVR.ZIP"), fileerr::kAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copyFile(c.from, c.to), c.result) << c.name;
    std::string text;
    ASSERT_EQ(readWholeFile(at("door/LOKNOVR.ZIP"), text), fileerr::kOk);
    EXPECT_EQ(text, "the archive") << c.name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(at("door")), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, CopyReplacesTheTargetOfALinkAndKeepsTheLink) {
  put("new.zip", "new");
  put("store/old.zip", "old and longer");
  fs::create_symlink(at("store/old.zip"), at("link.zip"));
  ASSERT_EQ(copyFile(at("new.zip"), at("link.zip")), fileerr::kOk);
  EXPECT_TRUE(fs::is_symlink(at("link.zip")));
  std::string text;
  ASSERT_EQ(readWholeFile(at("store/old.zip"), text), fileerr::kOk);
  EXPECT_EQ(text, "new");
}

TEST_F(FilesTest, SameFileComparesIdentityNotSpelling) {
  put("door/a.zip", "x");
  put("other/a.zip", "x");
  fs::create_directory_symlink(at("door"), at("linked"));
  EXPECT_TRUE(sameFile(at("door"), at("door/./")));
  EXPECT_TRUE(sameFile(at("door/"), at("linked")));
  EXPECT_TRUE(sameFile(at("DOOR/A.ZIP"), at("linked/a.zip")));
  EXPECT_FALSE(sameFile(at("door/a.zip"), at("other/a.zip")));
  EXPECT_FALSE(sameFile(at("door/none"), at("door/none")));
}

TEST_F(FilesTest, MakeDirectoryBuildsThePathForItsOwnerAndRefusesAFileOrLinkInItsPlace) {
  ASSERT_EQ(makeDirectory(at("work/node1/")), fileerr::kOk);
  EXPECT_TRUE(directoryExists(at("work/node1")));
  EXPECT_EQ(fs::status(at("work/node1")).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(makeDirectory(at("work/node1")), fileerr::kOk);  // already there
  put("work/file", "x");
  EXPECT_NE(makeDirectory(at("work/file")), fileerr::kOk);
  EXPECT_NE(makeDirectory(at("work/file/below")), fileerr::kOk);
  fs::create_directory_symlink(at("work/node1"), at("work/node2"));
  EXPECT_NE(makeDirectory(at("work/node2")), fileerr::kOk);
  // Above the last part a link to a directory is followed.
  EXPECT_EQ(makeDirectory(at("work/node2/inner")), fileerr::kOk);
  EXPECT_TRUE(directoryExists(at("work/node1/inner")));

  EXPECT_EQ(removeDirectory(at("work/node1/inner")), fileerr::kOk);
  EXPECT_FALSE(directoryExists(at("work/node1/inner")));
  EXPECT_EQ(removeDirectory(at("work/node1/inner")), fileerr::kOk);  // gone already
  put("work/node1/left", "x");
  EXPECT_NE(removeDirectory(at("work/node1")), fileerr::kOk);  // not empty
}

TEST(Wildcard, DosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"NOVRA*.LST", "NOVRA123.LST", true},  {"NOVRA*.LST", "novra9.lst", true},
      {"NOVRA*.LST", "NOVRA.LST", true},     {"NOVRA*.LST", "NOVRA123.ZIP", false},
      {"NOVRA*.LST", "XNOVRA1.LST", false},  {"NOVRA*.LST", "NOVRA1.LSTX", false},
      {"*.*", "ANYTHING", true},             {"*.*", "A.B", true},
      {"*", "A.B", true},                    {"?", "A", true},
      {"?", "AB", false},                    {"?", "A.B", false},
      {"NOVRA???.LST", "NOVRA1.LST", true},  {"NOVRA???.LST", "NOVRA1234.LST", false},
      {"A?C", "ABC", true},                  {"A?C", "AC", false},
      {"MENU.*", "MENU", true},              {"MENU.*", "menu.hlp", true},
      {"MENU.*", "MENUG", false},            {"*.ZIP", "novra.zip", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.match) << c.pattern << " vs " << c.name;
}

TEST_F(FilesTest, FindFilesSortsByNameAndSkipsFolders) {
  put("NOVRA2.LST", "22");
  put("novra1.lst", "1");
  put("NOVRA3.ZIP", "333");
  put("other.txt", "");
  fs::create_directories(at("NOVRA9.LST"));
  auto found = findFiles(dir_ + "\\", "NOVRA*.LST");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "NOVRA2.LST");
  EXPECT_EQ(found[0].size, 2);
  EXPECT_EQ(found[1].name, "novra1.lst");
  EXPECT_EQ(findFiles(dir_, "*.*").size(), 4u);
  EXPECT_TRUE(findFiles(at("nodir"), "*.*").empty());
  EXPECT_EQ(findFiles("", dir_ + "\\NOVRA*.ZIP").size(), 1u);
  put("sub/NOVRA5.LST", "5");
  ASSERT_EQ(findFiles(dir_, "SUB\\novra*.lst").size(), 1u);
  EXPECT_EQ(findFiles(dir_, "SUB\\novra*.lst")[0].name, "NOVRA5.LST");
}

TEST(JoinPath, AddsOneSeparator) {
  EXPECT_EQ(joinPath("C:\\NOVRA\\", "MENU"), "C:\\NOVRA\\MENU");
  EXPECT_EQ(joinPath("/door", "MENU"), "/door/MENU");
  EXPECT_EQ(joinPath("C:", "MENU"), "C:MENU");
  EXPECT_EQ(joinPath("", "MENU"), "MENU");
}

}  // namespace
}  // namespace platform

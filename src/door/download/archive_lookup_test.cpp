/*
 * Runs both look-ups on a temporary directory of tiny files with set dates. Files are added
 * between calls, so each new result shows which rule decided it. The directory is passed with its
 * trailing slash.
 */
#include "door/download/archive_lookup.h"

#include <gtest/gtest.h>

#include "door/download/archive_testkit.h"

namespace door {
namespace {

TEST(ArchiveLookup, NewestZipElseNewestArjCaseInsensitive) {
  testkit::TempDir dir;
  const std::string dl = dir.path() + "/";
  EXPECT_TRUE(lookUpListArchive(dl).missing);
  // The newer of the two ARJ files has the lower-case name, so it wins only if the pattern ignores
  // case; the name must come back unchanged.
  testkit::writeFile(dir.path(), "novra200.arj", "x", "2026-12-01 10:00");
  testkit::writeFile(dir.path(), "NOVRA199.ARJ", "xy", "2026-11-01 10:00");
  ListArchiveInfo a = lookUpListArchive(dl);
  EXPECT_FALSE(a.missing);
  EXPECT_EQ(a.kind, ArchiveKind::Arj);
  EXPECT_EQ(a.name, "novra200.arj");
  EXPECT_EQ(a.dateText, "12-01-2026");
  // Any ZIP wins over any ARJ, however old.
  testkit::writeFile(dir.path(), "NOVRA100.ZIP", "abc", "2025-01-01 10:00");
  a = lookUpListArchive(dl);
  EXPECT_EQ(a.kind, ArchiveKind::Zip);
  EXPECT_EQ(a.name, "NOVRA100.ZIP");
  EXPECT_EQ(a.size, 3);
  EXPECT_TRUE(lookUpListArchive("NONE").missing);
  EXPECT_TRUE(lookUpListArchive("").missing);
}

TEST(ArchiveLookup, SearcherArchiveByItsBaseName) {
  testkit::TempDir dir;
  const std::string dl = dir.path() + "/";
  EXPECT_EQ(searcherBaseName().size(), 8u);
  EXPECT_EQ(searcherBaseName().back(), '.');
  EXPECT_FALSE(lookUpSearcherArchive(dl).present);
  // With no ZIP present the look-up has to reach its second extension; the five bytes written give
  // the expected size.
  testkit::writeFile(dir.path(), searcherBaseName() + "ARJ", "12345", "2026-10-02 08:00");
  SearcherArchiveInfo s = lookUpSearcherArchive(dl);
  EXPECT_TRUE(s.present);
  EXPECT_EQ(s.size, 5);
  EXPECT_EQ(s.dateText, "10-02-2026");
}

}  // namespace
}  // namespace door

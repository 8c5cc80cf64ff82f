/*
 * Checks the archive scan from two sides. The parameterized packer tests write files to a scratch
 * directory, pack them with the real zip or arj program, and scan the resulting bytes. The other
 * tests build headers byte by byte, or fill buffers at random, to reach sizes and cuts that no
 * packer would write. Both sides go through scanBytes, so the scan always runs over memory here,
 * and the results are judged by the fields of the returned ArchiveDirectory.
 */
#include "door/download/archive_scan.h"

#include <gtest/gtest.h>

#include <random>

#include "common/date_text.h"
#include "door/download/archive_testkit.h"

namespace door {
namespace {

using testkit::TempDir;

using testkit::CraftedMember;

// The string converts to a view with its full length, so the zero bytes inside archive headers
// reach the scan.
ArchiveDirectory scanBytes(const std::string& bytes, ArchiveKind kind) { return scanArchiveBytes(bytes, kind); }

// One row of packer parameters. The program name decides whether the tests can run, storedOption
// makes the packer keep a file uncompressed, and the extension completes the archive's name.
struct Packer {
  const char* name;
  ArchiveKind kind;
  const char* program;
  const char* storedOption;
  const char* extension;
};

class ArchiveScanTest : public ::testing::TestWithParam<Packer> {
 protected:
  // A skip raised in SetUp keeps the test body from running, so a machine without the packer
  // reports a skip and not a failure.
  void SetUp() override {
    if (!testkit::haveProgram(GetParam().program)) GTEST_SKIP() << GetParam().program << " not installed";
  }
  // Remembers the archive path that scan() reads, so it has to be called first. The path is the
  // same on each call, which lets a second call add members to the existing archive.
  bool pack(const std::vector<std::string>& names, const std::string& options = "") {
    archive = dir / (std::string("NOVRA123.") + GetParam().extension);
    return GetParam().kind == ArchiveKind::Zip ? testkit::makeZip(dir.path(), archive, names, options)
                                               : testkit::makeArj(dir.path(), archive, names, options);
  }
  ArchiveDirectory scan() { return scanBytes(testkit::readFile(archive), GetParam().kind); }
  TempDir dir;
  std::string archive;
};

TEST_P(ArchiveScanTest, ListsMembersWithTotalsAndFindsListTextAndNews) {
  // The list name is in lower case on purpose: the scan has to recognise it whatever its case. Its
  // 5000 equal bytes make sure the packer compresses it.
  testkit::writeFile(dir.path(), "novra123.lst", std::string(5000, 'x'), "2026-11-05 13:45:10");
  testkit::writeFile(dir.path(), "NOVRA123.TXT", "text\r\n", "2026-11-04 09:05");
  testkit::writeFile(dir.path(), "NOVRA123.NWS", "news\r\n", "2026-11-04 09:05");
  // A.TXT comes after NOVRA123.TXT and must not take its place as the text member.
  testkit::writeFile(dir.path(), "A.TXT", "a", "2026-11-04 09:05");
  ASSERT_TRUE(pack({"novra123.lst", "NOVRA123.TXT", "NOVRA123.NWS", "A.TXT"}));
  ArchiveDirectory d = scan();
  EXPECT_FALSE(d.unreadable);
  ASSERT_EQ(d.memberCount, 4);
  ASSERT_EQ(d.lines.size(), 4u);
  EXPECT_EQ(d.filesCounted, 4);
  // 5000 + 6 + 6 + 1 = 5013 unpacked bytes; the compressed sizes play no part here.
  EXPECT_EQ(d.totalLength, 5000u + 6 + 6 + 1);
  // Two spellings are kept: an upper-case one for comparing and showing, and the one the archive
  // itself holds.
  EXPECT_EQ(d.listMember.name, "NOVRA123.LST");
  EXPECT_EQ(d.listMember.storedName, "novra123.lst");
  EXPECT_EQ(d.listMember.dateText, "11-05-26");
  EXPECT_EQ(d.listMember.day, common::dayNumber({2026, 11, 5}));
  EXPECT_EQ(d.textMember, "NOVRA123.TXT");
  EXPECT_EQ(d.newsMember, "NOVRA123.NWS");
  // The large member is compressed: its line shows both sizes, date, time, name.
  EXPECT_EQ(d.lines[0].substr(0, 9), "   5000  ");
  // The length, method and size columns fill positions 0 to 24 (9 + 8 + 8 characters), so the date
  // column begins at 25.
  EXPECT_EQ(d.lines[0].substr(25), "  11-05-26  13:45  NOVRA123.LST");
  // Names are right-aligned to 12 characters after two spaces: the five of A.TXT leave 2 + 7 = 9
  // spaces in the last 14. The 7 characters before them are the time column.
  EXPECT_EQ(d.lines[3].substr(d.lines[3].size() - 14), "         A.TXT");
  EXPECT_EQ(d.lines[3].substr(d.lines[3].size() - 21, 7), "  09:05");
}

// The archive is built in two steps because the stored option applies to a whole packer run: the
// first run stores S.TXT, and the second adds D.TXT with the default compression.
TEST_P(ArchiveScanTest, StoredAndCompressedMethodTexts) {
  testkit::writeFile(dir.path(), "S.TXT", "stored");
  ASSERT_TRUE(pack({"S.TXT"}, GetParam().storedOption));
  testkit::writeFile(dir.path(), "D.TXT", std::string(4000, 'y'));
  ASSERT_TRUE(pack({"D.TXT"}));  // added to the same archive, compressed
  ArchiveDirectory d = scan();
  ASSERT_EQ(d.memberCount, 2);
  std::string storedText = GetParam().kind == ArchiveKind::Zip ? " Stored " : " Type 0 ";
  std::string packedText = GetParam().kind == ArchiveKind::Zip ? "Unknown " : " Type 1 ";  // deflate is 8
  // The method text fills positions 9 to 16, between the length with its two spaces and the 8-wide
  // size column.
  EXPECT_EQ(d.lines[0].substr(9, 8), storedText);
  EXPECT_EQ(d.lines[0].substr(0, 17), "      6  " + storedText);
  EXPECT_EQ(d.lines[0].substr(17, 8), "       6");
  EXPECT_EQ(d.lines[1].substr(9, 8), packedText);
  // The stored member adds 6 to both totals, so the difference comes from the 4000 equal bytes of
  // D.TXT.
  EXPECT_LT(d.totalSize, d.totalLength);
}

TEST_P(ArchiveScanTest, ReadsTenMembersOnlySoAnEleventhListIsNotSeen) {
  std::vector<std::string> names;
  // File i holds i bytes, so the total shows which members were counted: 1 + 2 + ... + 10 = 55. An
  // eleventh member would add the 6 bytes of the late list.
  for (int i = 1; i <= 10; ++i) {
    names.push_back("F" + std::to_string(i) + ".DAT");
    testkit::writeFile(dir.path(), names.back(), std::string(static_cast<std::size_t>(i), 'z'));
  }
  names.push_back("NOVRA999.LST");
  testkit::writeFile(dir.path(), names.back(), "late\r\n");
  names.push_back("F12.DAT");
  testkit::writeFile(dir.path(), names.back(), "zz");
  ASSERT_TRUE(pack(names));
  ArchiveDirectory d = scan();
  EXPECT_EQ(d.memberCount, 10);
  EXPECT_EQ(d.filesCounted, 10);
  EXPECT_EQ(d.totalLength, 55u);
  EXPECT_TRUE(d.listMember.name.empty());
  // With no list found, the list member keeps its empty name and day 0.
  EXPECT_EQ(d.listMember.day, 0);
}

// Both members are stored, so their 3000 data bytes stay in the archive at full length and the
// cuts land at known places.
TEST_P(ArchiveScanTest, TruncatedArchiveStopsInsideTheFile) {
  testkit::writeFile(dir.path(), "NOVRA1.LST", std::string(3000, 'q'));
  testkit::writeFile(dir.path(), "NOVRA1.NWS", std::string(3000, 'r'));
  ASSERT_TRUE(pack({"NOVRA1.LST", "NOVRA1.NWS"}, GetParam().storedOption));
  std::string bytes = testkit::readFile(archive);
  // For a ZIP, 40 ends just after the first header (30 fixed bytes + 10 of name). The second
  // member's header ends at 3040 + 40 = 3080, so 3100 falls inside its data.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{40}, std::size_t{3100}, bytes.size() - 1}) {
    ArchiveDirectory d = scanBytes(bytes.substr(0, cut), GetParam().kind);
    EXPECT_LE(d.memberCount, 2) << cut;
    // Cuts 0 and 3 are too short for a first header of either kind. The longer cuts may leave
    // whole headers, so only the upper limit of two members is checked for them.
    if (cut < 30) {
      EXPECT_TRUE(d.unreadable) << cut;
    }
  }
}

// Each packer test runs once for zip and once for arj; the lambda puts the packer's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Packers, ArchiveScanTest,
                         ::testing::Values(Packer{"Zip", ArchiveKind::Zip, "zip", "-0", "ZIP"},
                                           Packer{"Arj", ArchiveKind::Arj, "arj", "-m0", "ARJ"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ArchiveScan, FirstRecordNotALocalHeaderIsUnreadable) {
  // An empty ZIP holds only its end record; a file of text is no archive.
  std::string endRecord("PK\x05\x06", 4);
  // With the four signature bytes this makes 22, the size of an end record without a comment.
  endRecord += std::string(18, '\0');
  for (const std::string& bytes : {endRecord, std::string("NOVRA list\r\n"), std::string()}) {
    EXPECT_TRUE(scanBytes(bytes, ArchiveKind::Zip).unreadable);
    EXPECT_TRUE(scanBytes(bytes, ArchiveKind::Arj).unreadable);
  }
}

TEST(ArchiveScan, ArjEndOfArchiveRightAfterTheMainHeaderIsUnreadable) {
  // The explicit length keeps the zero byte at the end, which a plain C string would drop. The
  // size word says 4, so four header bytes follow.
  std::string arj("\x60\xEA\x04\x00", 4);
  arj += std::string(4 + 4 + 2, '\0');  // main header, check value, extended size
  // A size word of 0 after the id is the end mark, so the scan ends before it meets a member.
  arj += std::string("\x60\xEA\x00\x00", 4);
  EXPECT_TRUE(scanBytes(arj, ArchiveKind::Arj).unreadable);
}

// With the default sizes of 0 the next header follows this one directly, so members can be joined
// by adding their strings.
CraftedMember member(const std::string& name, std::uint32_t compressed = 0, std::uint16_t extra = 0) {
  CraftedMember m;
  m.name = name;
  m.compressedSize = compressed;
  m.extraLength = extra;
  return m;
}

std::string zip(const CraftedMember& m) { return testkit::craftedZipMember(m); }
std::string arj(const CraftedMember& m) { return testkit::craftedArjMember(m); }

// An ARJ member's bytes with its basic header size set to `size`.
std::string arjWithBasicSize(std::string bytes, std::uint16_t size) {
  // The size word follows the two id bytes, low byte first: 40 is written as 40, 0. Only the claim
  // changes; the caller cuts or pads the bytes to match.
  bytes[2] = static_cast<char>(size & 0xFF);
  bytes[3] = static_cast<char>(size >> 8);
  return bytes;
}

// `drop` must not be larger than the string, or the unsigned subtraction wraps and nothing is cut.
std::string cut(const std::string& bytes, std::size_t drop) { return bytes.substr(0, bytes.size() - drop); }

// Crafted and cut headers: a header is read whole and every field from
// inside it, or the scan ends there (unreadable when it is the first).
struct CraftedCase {
  const char* name;
  ArchiveKind kind;
  std::string bytes;
  // In this table `unreadable` goes with 0 members: once one member has been read, a bad header
  // only ends the scan.
  bool unreadable;
  int members;
};

std::vector<CraftedCase> craftedCases() {
  const std::string main = testkit::craftedArjMain();
  const std::string list = arj(member("NOVRA1.LST"));
  // Basic header 30 fixed bytes + "NOVRA1.LST" + 2 zero bytes = 42.
  std::string nameUnended = arjWithBasicSize(list.substr(0, 4 + 40) + std::string(4, '\0'), 40);
  std::string nameOutside = list;
  // Byte 4 is the first of the basic header and normally says 30. With 60 the name would start
  // beyond the 42 bytes that the header has.
  nameOutside[4] = static_cast<char>(60);  // first header size past the basic header
  // The 4 in the ARJ cuts stands for the id and size words, so 4 + 25 stops inside the fixed
  // fields and 4 + 42 + 2 stops halfway through the check value. A huge data size or extra length
  // does not spoil the member that claims it, because its header and name are whole; it only moves
  // the next header past the end. That is why the ZIP member B behind an extra length of 65535 is
  // not counted.
  return {
      {"ArjOfFourteenBytes", ArchiveKind::Arj, std::string("\x60\xEA\x00\x00\x60\xEA\x01\x00\x61\x00\x60\xEA\x01\x00", 14),
       true, 0},
      {"ArjBasicHeaderShorterThanItsFields", ArchiveKind::Arj,
       main + arjWithBasicSize(list.substr(0, 4 + 19) + std::string(4 + 2, '\0'), 19) + testkit::kCraftedArjEnd,
       true, 0},
      {"ArjHeaderCutByTheEndOfTheFile", ArchiveKind::Arj, main + list.substr(0, 4 + 25), true, 0},
      {"ArjCheckValueCutByTheEndOfTheFile", ArchiveKind::Arj, main + list.substr(0, 4 + 42 + 2), true, 0},
      {"ArjNameWithoutZeroByte", ArchiveKind::Arj, main + nameUnended + testkit::kCraftedArjEnd, true, 0},
      {"ArjNameStartingPastTheHeader", ArchiveKind::Arj, main + nameOutside + testkit::kCraftedArjEnd, true, 0},
      {"ArjMainHeaderOnly", ArchiveKind::Arj, main, true, 0},
      {"ArjSecondHeaderTooShort", ArchiveKind::Arj,
       main + list + arjWithBasicSize(arj(member("B")), 5) + testkit::kCraftedArjEnd, false, 1},
      {"ArjCompressedSizePastTheEnd", ArchiveKind::Arj, main + arj(member("NOVRA1.LST", 0xFFFFFFFFu)), false, 1},
      {"ArjWellFormed", ArchiveKind::Arj, main + list + arj(member("B")) + testkit::kCraftedArjEnd, false, 2},
      {"ZipFixedHeaderCut", ArchiveKind::Zip, zip(member("NOVRA1.LST")).substr(0, 20), true, 0},
      {"ZipNameRunsPastTheEnd", ArchiveKind::Zip, cut(zip(member("NOVRA1.LST")), 1), true, 0},
      {"ZipSecondNameRunsPastTheEnd", ArchiveKind::Zip, zip(member("NOVRA1.LST")) + cut(zip(member("B.TXT")), 3),
       false, 1},
      {"ZipExtraAndCompressedSizePastTheEnd", ArchiveKind::Zip, zip(member("NOVRA1.LST", 0xFFFFFFFFu, 0xFFFF)),
       false, 1},
      {"ZipExtraLengthPastTheEnd", ArchiveKind::Zip, zip(member("NOVRA1.LST", 0, 0xFFFF)) + zip(member("B")), false,
       1},
      {"ZipCentralDirectoryAfterTheMembers", ArchiveKind::Zip,
       zip(member("NOVRA1.LST")) + zip(member("B")) + std::string("PK\x01\x02", 4) + std::string(42, '\0'), false,
       2},
  };
}

class CraftedArchive : public ::testing::TestWithParam<CraftedCase> {};

// The counters and the lines must agree in every case: a header that ends the scan leaves neither
// a line nor a count behind. Where a case has members, the first is NOVRA1.LST, so the list name
// shows that it was kept.
TEST_P(CraftedArchive, EndsTheScanAtTheFirstHeaderNotWhollyThere) {
  const CraftedCase& c = GetParam();
  ArchiveDirectory d = scanBytes(c.bytes, c.kind);
  EXPECT_EQ(d.unreadable, c.unreadable);
  EXPECT_EQ(d.memberCount, c.members);
  EXPECT_EQ(d.filesCounted, c.members);
  EXPECT_EQ(static_cast<int>(d.lines.size()), c.members);
  EXPECT_EQ(d.listMember.name, c.members > 0 ? "NOVRA1.LST" : "");
}

INSTANTIATE_TEST_SUITE_P(Headers, CraftedArchive, ::testing::ValuesIn(craftedCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ArchiveScan, MemberNamesWithADirectoryPartAreNeverTheList) {
  // The first name begins with NOVRA and ends in .LST, but its slashes keep it from being chosen.
  // It still counts as a member, and the scan goes on to the next one.
  std::string bytes = zip(member("NOVRA/../../etc/x.LST")) + zip(member("NOVRA2.TXT"));
  ArchiveDirectory d = scanBytes(bytes, ArchiveKind::Zip);
  EXPECT_EQ(d.memberCount, 2);
  EXPECT_TRUE(d.listMember.name.empty());
  EXPECT_EQ(d.textMember, "NOVRA2.TXT");
}

TEST(ArchiveScan, RandomBytesAreSurvivable) {
  // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 199, so empty and very short inputs are covered too.
    std::string bytes(rng() % 200, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    if (round % 2 == 0 && bytes.size() >= 4) bytes.replace(0, 4, round % 4 ? "PK\x03\x04" : "\x60\xEA\x10\x00");
    for (ArchiveKind k : {ArchiveKind::Zip, ArchiveKind::Arj}) {
      ArchiveDirectory d = scanBytes(bytes, k);
      // Random input has no expected content, so only the rules that hold for any input are
      // checked: at most ten members, and one line for each counted file.
      EXPECT_LE(d.memberCount, 10);
      EXPECT_EQ(static_cast<int>(d.lines.size()), d.filesCounted);
    }
  }
}

// A date word holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
// the low five bits: 46, 11, 5 is 11-05-26. The fields are shown without a range check, so 0xFFFF
// gives month 15, day 31 and 1980 + 127 = 2107, shown as 07.
TEST(ArchiveScan, DateAndTimeTexts) {
  struct Case {
    std::uint16_t value;
    const char* date;
    const char* time;
  } cases[] = {
      {0, "00-00-80", "00:00"},
      {static_cast<std::uint16_t>((12 << 9) | (1 << 5) | 2), "01-02-92", "00:00"},
      {static_cast<std::uint16_t>((46 << 9) | (11 << 5) | 5), "11-05-26", "05:43"},
      {0xFFFF, "15-31-07", "31:63"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosDateText(c.value), c.date);
  }
  // A time word holds the hour from bit 11 up and the minute in bits 5 to 10. The low five bits do
  // not appear in the text.
  EXPECT_EQ(dosTimeText(static_cast<std::uint16_t>((5 << 11) | (43 << 5))), "05:43");
  EXPECT_EQ(dosTimeText(0xFFFF), "31:63");
}

}  // namespace
}  // namespace door

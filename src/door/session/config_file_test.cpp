#include "door/session/config_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "door/session/testing/door_fixture.h"

namespace door {
namespace {

const char* const kNewFile =
    "1\r\nSystem Name\r\n3\r\n2\r\nC:\\NOVRA\\\r\n1\r\n0\r\nC:\\NOVRA\\\r\n1\r\n\r\nPCBOARD.SYS\r\n0\r\n\r\n"
    "0000\r\n0\r\n0000\r\n0\r\n0000\r\n0\r\n0000\r\n0\r\n0000\r\n0\r\n0000\r\n0\r\n\r\n0\r\n";

TEST(ConfigFile, NewConfigurationWritesTheTwentySevenLinesAndReadsBack) {
  DoorConfig fresh;
  EXPECT_EQ(formatConfig(fresh), kNewFile);
  DoorConfig back = parseConfig(kNewFile);
  EXPECT_EQ(formatConfig(back), kNewFile);
  EXPECT_EQ(back.bbsType, 1);
  EXPECT_EQ(back.systemName, "System Name");
  EXPECT_EQ(back.idleMinutes, 3);
  EXPECT_EQ(back.listDirectory, "C:\\NOVRA\\");
  EXPECT_EQ(back.dropFileName, "PCBOARD.SYS");
  EXPECT_EQ(back.comBase[5], "0000");
}

TEST(ConfigFile, EveryFieldSurvivesARoundTrip) {
  DoorConfig c;
  c.bbsType = 4;
  c.systemName = "The Board";
  c.idleMinutes = 9;
  c.flowControl = 0;
  c.listDirectory = "/srv/novra/";
  c.downloadEnabled = 0;
  c.downloadSecurity = 99999;
  c.downloadDirectory = "NONE";
  c.searchingMessage = 0;
  c.dropFileName = "DOOR.SYS";
  c.separatorType = 3;
  c.fastSearch = "NY";
  for (std::size_t i = 0; i < kExtraComPorts; ++i) {
    c.comBase[i] = "03E" + std::to_string(i);
    c.comIrq[i] = static_cast<int>(i) + 5;
  }
  c.useFossil = 1;
  DoorConfig back = parseConfig(formatConfig(c));
  EXPECT_EQ(formatConfig(back), formatConfig(c));
  EXPECT_EQ(back.comIrq[5], 10);
  EXPECT_EQ(back.fastSearch, "NY");
}

struct OddFile {
  const char* name;
  std::string bytes;
  int bbsType;
  std::string systemName;
  int idleMinutes;
  std::string dropFileName;
};

class ConfigOddFiles : public ::testing::TestWithParam<OddFile> {};

TEST_P(ConfigOddFiles, ReadWithoutFailing) {
  const OddFile& f = GetParam();
  DoorConfig c = parseConfig(f.bytes);
  EXPECT_EQ(c.bbsType, f.bbsType);
  EXPECT_EQ(c.systemName, f.systemName);
  EXPECT_EQ(c.idleMinutes, f.idleMinutes);
  EXPECT_EQ(c.dropFileName, f.dropFileName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigOddFiles,
    ::testing::Values(
        OddFile{"Empty", "", 0, "", 0, ""},
        OddFile{"MissingLines", "3\r\nBoard\r\n", 3, "Board", 0, "DOOR.SYS"},
        OddFile{"LfOnly", "2\nBoard\n5\n2\nx\n1\n0\nx\n1\n\nMY.SYS\n", 2, "Board", 5, "MY.SYS"},
        OddFile{"NoLineEndAtAll", "7", 7, "", 0, "SFDOORS.DAT"},
        OddFile{"JunkNumbers", "  4xyz\r\nB\r\n-2 minutes\r\n", 4, "B", -2, "DOOR.SYS"},
        OddFile{"Hexadecimal", "&H2\r\nB\r\n&h1F\r\n", 2, "B", 31, "PCBOARD.SYS"},
        OddFile{"NoDigits", "abc\r\nB\r\n", 0, "B", 0, ""},
        OddFile{"EndOfFileMark", "3\x1a\r\nB\x1a\r\n\x1a", 3, "B", 0, "DOOR.SYS"},
        OddFile{"HugeLine", "5\r\n" + std::string(2000, 'x') + "\r\n1\r\n", 5, std::string(2000, 'x'), 1, ""},
        OddFile{"NulBytes", std::string("6\r\nA\0B\r\n2\r\n", 11), 6, std::string("A\0B", 3), 2, ""},
        OddFile{"Overflow", "99999999999999\r\n", 2147483647, "", 0, ""}),
    [](const ::testing::TestParamInfo<OddFile>& p) { return std::string(p.param.name); });

// Control bytes in a text value: what a save writes reads back as the
// value it saved, and never as more or fewer lines.
struct ControlValue {
  const char* name;
  std::string value;     // in memory, as read or as edited
  std::string readBack;  // after writing and reading again
};

class ConfigControlBytes : public ::testing::TestWithParam<ControlValue> {};

TEST_P(ConfigControlBytes, AWrittenValueReadsBackAsItWas) {
  const ControlValue& v = GetParam();
  DoorConfig c;
  c.systemName = v.value;
  c.fastSearch = v.value;
  c.comBase[5] = v.value;
  const std::string bytes = formatConfig(c);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), kConfigLines);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), kConfigLines);
  const DoorConfig back = parseConfig(bytes);
  EXPECT_EQ(back.systemName, v.readBack);
  EXPECT_EQ(back.fastSearch, v.readBack);
  EXPECT_EQ(back.comBase[5], v.readBack);
  EXPECT_EQ(back.useFossil, c.useFossil);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ConfigControlBytes,
    ::testing::Values(ControlValue{"EndOfFileMarkAtTheEnd", "Board\x1a", "Board\x1a"},
                      ControlValue{"TwoMarksAtTheEnd", "Board\x1a\x1a", "Board\x1a\x1a"},
                      ControlValue{"OnlyAMark", "\x1a", "\x1a"},
                      ControlValue{"MarkInside", "Bo\x1a" "ard", "Bo\x1a" "ard"},
                      ControlValue{"LoneCrLeftOut", "Night\rOwl", "NightOwl"},
                      ControlValue{"LineFeedLeftOut", "Night\nOwl\r\n", "NightOwl"},
                      ControlValue{"MarkBeforeACr", "Owl\x1a\r", "Owl\x1a"},
                      ControlValue{"OtherControlBytesKept", std::string("\x1b[2J\0\x07", 6),
                                   std::string("\x1b[2J\0\x07", 6)}),
    [](const ::testing::TestParamInfo<ControlValue>& p) { return std::string(p.param.name); });

// A file with control bytes in its lines, read, written and read again,
// gives the configuration it gave the first time.
TEST(ConfigFile, AFileWithControlBytesReadsTheSameAfterBeingWritten) {
  const std::string file = "3\r\nNight Owl\x1a\x1a\r\n5\r\n0\r\nC:\\NO\x1aVRA\\\r\n1\r\n0\r\n\x1a\x1a\r\n1\r\n"
                           "\r\nX\r\n2\r\nNY\r3E8\r\n4\r\n";
  const DoorConfig first = parseConfig(file);
  EXPECT_EQ(first.systemName, "Night Owl\x1a");
  EXPECT_EQ(first.downloadDirectory, "\x1a");
  EXPECT_EQ(first.fastSearch, "NY");  // the lone CR ends the line, as it always has
  EXPECT_EQ(first.comBase[0], "3E8");
  EXPECT_EQ(formatConfig(parseConfig(formatConfig(first))), formatConfig(first));
}

TEST(ConfigFile, TypeTwoTakesLineElevenOrPcboardSys) {
  EXPECT_EQ(parseConfig("2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n").dropFileName, "PCBOARD.SYS");
  EXPECT_EQ(parseConfig("2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nDROP.SYS\r\n").dropFileName, "DROP.SYS");
  EXPECT_EQ(parseConfig("3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nOTHER\r\n").dropFileName, "DOOR.SYS");
}

TEST(ConfigFile, ReadConfigFillsTheDoor) {
  testing::DoorFixture f;
  std::string path = f.writeConfig(3);
  EXPECT_EQ(f.run([&] { readConfig(*f.door, path); }), -1);
  EXPECT_EQ(f.door->config.bbsType, 3);
  EXPECT_EQ(f.door->config.dropFileName, "DOOR.SYS");
}

class ConfigNotFound : public ::testing::TestWithParam<const char*> {};

TEST_P(ConfigNotFound, EndsWithTheMessageBelowTheCursor) {
  testing::DoorFixture f;
  f.dir.write("adir/x", "");
  std::string path = f.dir.path() + "/" + GetParam();
  f.screen.setCursor(4, 10);
  EXPECT_EQ(f.run([&] { readConfig(*f.door, path); }), 0);
  EXPECT_EQ(f.screen.rowTrimmed(5), path + " not found - terminating");
  EXPECT_EQ(f.screen.cell(5, 1).attr, 15);
  EXPECT_EQ(f.screen.cursorRow(), 7);
  EXPECT_EQ(f.screen.bellCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, ConfigNotFound, ::testing::Values("MISSING.CNF", "adir"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param) == "adir" ? std::string("ADirectory") : std::string("MissingFile");
                         });

TEST(ConfigFile, WriteConfigCreatesTheFileAnew) {
  testing::DoorFixture f;
  std::string path = f.dir.write("NEW.CNF", std::string(5000, 'z'));
  EXPECT_EQ(writeConfig(DoorConfig{}, path), 0);
  EXPECT_EQ(f.dir.read("NEW.CNF"), kNewFile);
}

}  // namespace
}  // namespace door

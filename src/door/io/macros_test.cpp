#include "door/io/macros.h"

#include <gtest/gtest.h>

#include "door/io/text_file_test_rig.h"

namespace door {
namespace {

using testing::TextRig;

std::string expand(TextRig& r, const std::string& line) {
  r.s().lineText = line;
  expandMacros(r.d());
  return r.s().lineText;
}

TEST(ExpandMacros, EveryMacroOfTheTable) {
  TextRig r;  // 12:00:00 on 20 December 2026
  Door& d = r.d();
  d.listFileName = "NOVRA123.LST";
  d.listDateText = "12-01-2026";
  d.listArchiveName = "NOVRA1.ZIP";
  d.config.fastSearch = "NY";
  r.s().minutesLeft = 42;
  struct Case {
    const char* line;
    const char* expanded;
  };
  const Case cases[] = {
      {"[@FILENAME@]", "[NOVRA123.LST]"},
      {"[@FILEDATE@]", "[12-01-2026]"},
      {"[@ZIPNAME@]", "[NOVRA1.ZIP  ]"},
      {"Hi @FIRST@, @FIRST@", "Hi JOHN, JOHN"},
      {"@SYSDATE@ @DATE@", "12-20-2026 12-20-2026"},
      {"@SYSTIME@ @TIME@", "12:00 12:00"},
      {"@TIMELEFT@/@LEFT@", "42/42"},
      {"[@F@]", "[NY ]"},
      {"@F@@F", "NY @F"},
      {"no macro @ here @@", "no macro @ here @@"},
      {"@first@", "@first@"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(r, c.line), c.expanded) << c.line;
}

// Names found on disk and NOVRADEX.CNF's fast search may hold any byte; in
// a screen they are shown.
TEST(ExpandMacros, OutsideValuesCarryNoControlBytes) {
  TextRig r;
  r.d().listFileName = "NOVRA\x1b[2J.LST";
  r.d().listArchiveName = "NOVRA\x1b]0;T\a.ZIP";
  r.d().config.fastSearch = "\x1b[H";
  EXPECT_EQ(expand(r, "[@FILENAME@][@ZIPNAME@][@F@]"), "[NOVRA.[2J.LST][NOVRA.]0;T..ZIP][.[H]");
}

TEST(ExpandMacros, PaddingOnlyLengthensAndEmptyValues) {
  TextRig r;
  r.d().listFileName = "NOVRA12345678.LST";
  r.d().config.downloadEnabled = 0;
  r.d().listArchiveName = "NOVRA1.ZIP";
  EXPECT_EQ(expand(r, "@FILENAME@|@ZIPNAME@|@F@|"), "NOVRA12345678.LST|Unavailable |N/A|");
  r.d().config.fastSearch = "212";
  r.s().firstName.clear();
  EXPECT_EQ(expand(r, "[@FIRST@][@F@]"), "[][212]");
}

TEST(ExpandMacros, ValuesHoldingMacrosAreNotExpandedAgain) {
  TextRig r;
  r.s().firstName = "@FIRST@@FIRST@";
  EXPECT_EQ(expand(r, "@FIRST@!"), "@FIRST@@FIRST@!");
  // A later macro of the table still finds its name in an earlier value.
  r.s().firstName = "@F@";
  EXPECT_EQ(expand(r, "@FIRST@"), "N/A");
}

TEST(ExpandMacros, ClsClearsAtOnceForEachOccurrence) {
  TextRig r(true);
  r.screen.write(5, 1, "old text", 7);
  r.s().localRow = 6;
  EXPECT_EQ(expand(r, "a@CLS@b@CLS@"), "ab");
  EXPECT_EQ(r.sent(), "\x1b[0m\x1b[2J\x1b[H\x1b[0m\x1b[2J\x1b[H");
  EXPECT_EQ(r.screen.rowTrimmed(5), "");
  EXPECT_EQ(r.s().localRow, 1);
}

}  // namespace
}  // namespace door

// The screens shipped with the door, shown the way a caller sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "converter/macro_conversion.h"
#include "door/io/ansi_file.h"
#include "door/io/text_file.h"
#include "door/io/text_file_test_rig.h"
#include "platform/files.h"

namespace door {
namespace {

using testing::TextRig;

const char* const kScreens[] = {"MENU", "HELLO", "HELP", "HELP2", "HELP3", "AREA",
                                "AREA2", "AREA3", "STATE", "MODEM", "BRAND"};

// The source tree: from the environment, else where the build found it.
std::string sourceDir() {
  if (const char* dir = std::getenv("NOVRA_SOURCE_DIR")) return dir;
  return NOVRA_TEST_SOURCE_DIR;
}

std::string sourceFile(const std::string& relative) {
  std::string bytes;
  platform::readWholeFile(sourceDir() + "/" + relative, bytes);
  return bytes;
}

std::string screen(const std::string& name) { return sourceFile("shipped/" + name); }

// Removes ANSI sequences.
std::string visibleText(const std::string& sent) {
  return std::regex_replace(sent, std::regex("\x1b\\[[0-9;]*[a-zA-Z]"), "");
}

// Shows a screen with every screen in the program directory; More? is
// answered with Enter.
std::string shown(const std::string& name, bool graphics) {
  TextRig r(graphics);
  for (const char* s : kScreens) r.file(s, screen(s));
  Door& d = r.d();
  d.listFileName = "NOVRA212.LST";
  d.listDateText = "12-01-1992";
  d.listArchiveName = "NOVRA212.ZIP";
  d.config.fastSearch = "212";
  r.s().firstName = "ALEXANDRA";
  for (int i = 0; i < 6; ++i) r.caller.when("More? ", "\r");
  r.s().textPath = name;
  EXPECT_EQ(r.run([&] { showTextFile(d); }), -1);
  return r.sent();
}

TEST(ShippedScreens, FilesAreWellFormed) {
  // The converter's ANSI pass knows these codes; others would stay as text.
  const std::set<std::string> codes = {"@X1E", "@X1F", "@X9E", "@X0E", "@X70", "@X7F"};
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    const std::string bytes = screen(name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r') {
        EXPECT_EQ(bytes[i + 1], '\n');
      } else if (c == '\n') {
        EXPECT_EQ(bytes[i - 1], '\r');
      } else {
        EXPECT_TRUE(c >= ' ' && c <= '~') << i;
      }
    }
    for (std::size_t at = bytes.find("@X"); at != std::string::npos; at = bytes.find("@X", at + 1))
      EXPECT_TRUE(codes.contains(bytes.substr(at, 4))) << bytes.substr(at, 4);
    // Eight screens start with a screen clear that the converter replaces;
    // the welcome and the two continuations do not.
    const std::string n = name;
    EXPECT_EQ(bytes.starts_with("@CLS@"), n != "HELLO" && n != "AREA2" && n != "AREA3");
  }
  // A help page that clears the screen must follow a full page, so that the
  // More? prompt comes first: 23 lines, then the chaining line.
  for (const auto& [page, next] : {std::pair{"HELP", "%HELP2"}, std::pair{"HELP2", "%HELP3"}}) {
    const std::string bytes = screen(page);
    const std::size_t chain = bytes.find(std::string("\r\n") + next + "\r\n");
    ASSERT_NE(chain, std::string::npos) << page;
    EXPECT_EQ(chain + std::string(next).size() + 4, bytes.size()) << page;
    int lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at < chain; at = bytes.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines + 1, 23) << page;
  }
  EXPECT_NE(screen("AREA").find("\r\n%AREA2\r\n"), std::string::npos);
  EXPECT_NE(screen("AREA2").find("\r\n%AREA3\r\n"), std::string::npos);
}

TEST(ShippedScreens, ShownInBothModesWithinEightyColumns) {
  for (const char* name : {"MENU", "HELLO", "HELP", "AREA", "STATE", "MODEM", "BRAND"}) {
    for (bool graphics : {false, true}) {
      SCOPED_TRACE(std::string(name) + (graphics ? " graphics" : " plain"));
      const std::string sent = shown(name, graphics);
      const std::string text = visibleText(sent);
      EXPECT_EQ(text.find("@X"), std::string::npos);
      EXPECT_EQ(std::regex_search(text, std::regex("@[A-Z]+@")), false);
      EXPECT_EQ(text.find('%'), std::string::npos);
      std::size_t from = 0;
      for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", from)) {
        // A More? prompt erased by a lone CR shares the row with the next line.
        std::string row = text.substr(from, end - from);
        row = row.substr(row.rfind('\r') == std::string::npos ? 0 : row.rfind('\r') + 1);
        EXPECT_LE(row.size(), 79u) << row;
        from = end + 2;
      }
    }
  }
  EXPECT_NE(visibleText(shown("HELP", false)).find("3 of 3"), std::string::npos);
  EXPECT_NE(visibleText(shown("AREA", true)).find("Yukon"), std::string::npos);
}

TEST(ShippedScreens, MenuAndHelpExplainEveryCommand) {
  const std::string menu = visibleText(shown("MENU", false));
  const std::string help = visibleText(shown("HELP", false));
  for (char c : std::string("ASTNMBFIEHXCDRWQ")) {
    SCOPED_TRACE(c);
    const std::regex key(std::string("(^|\n| ) ") + c + "  [A-Z]");
    EXPECT_TRUE(std::regex_search(menu, key));
    EXPECT_TRUE(std::regex_search(help, key));
  }
  EXPECT_NE(menu.find("(or ?)"), std::string::npos);
  EXPECT_NE(help.find("? does the same"), std::string::npos);
}

// The letters of BRAND and MODEM are the list's own key.
TEST(ShippedScreens, BrandAndModemLettersFollowTheListKey) {
  const std::string key = sourceFile("tools/LIST-CODES.md");
  ASSERT_FALSE(key.empty());
  auto lettersOf = [&](const std::string& heading) {
    std::set<char> letters;
    const std::size_t start = key.find(heading);
    const std::size_t end = key.find("\n## ", start + 1);
    const std::string part = key.substr(start, end - start);
    const std::regex row("\n\\| ([A-Z]) \\|");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), row); it != std::sregex_iterator(); ++it)
      letters.insert((*it)[1].str()[0]);
    return letters;
  };
  auto lettersShown = [](const std::string& bytes) {
    std::set<char> letters;
    const std::regex entry("@X1E ([A-Z]) @X0E");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), entry); it != std::sregex_iterator(); ++it)
      letters.insert((*it)[1].str()[0]);
    return letters;
  };
  const std::set<char> brands = lettersOf("## Software brand"), modems = lettersOf("## 9600+ modem");
  EXPECT_EQ(brands.size(), 18u);
  EXPECT_EQ(modems.size(), 10u);
  EXPECT_EQ(lettersShown(screen("BRAND")), brands);
  EXPECT_EQ(lettersShown(screen("MODEM")), modems);
}

// The converter's ANSI pass sets only some colour halves; the screens must
// still read well after it, on the sysop's screen as on the caller's.
TEST(ShippedScreens, ReadableAfterTheAnsiConversion) {
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    TextRig r(true);
    r.file(std::string(name) + "G", converter::convertScreen(screen(name), converter::MacroKind::Ansi, name));
    r.s().textPath = std::string(name) + "G";
    for (int i = 0; i < 3; ++i) r.caller.when("(H)elp, More? ", "\r");
    ASSERT_EQ(r.run([&] { showAnsiFile(r.d()); }), -1);
    int letters = 0;
    for (int row = 1; row <= 23; ++row) {
      EXPECT_EQ(r.screen.rowText(row).find("@X"), std::string::npos) << row;
      for (int col = 1; col <= 80; ++col) {
        const platform::Cell c = r.screen.cell(row, col);
        if (c.ch == ' ') continue;
        ++letters;
        EXPECT_NE(c.attr & 7, (c.attr >> 4) & 7) << "row " << row << " col " << col;
      }
    }
    EXPECT_GT(letters, 100);
  }
}

TEST(ShippedScreens, InstalledBesideThePrograms) {
  const char* bin = std::getenv("NOVRA_BIN_DIR");
  if (bin == nullptr) GTEST_SKIP() << "NOVRA_BIN_DIR is set when run by ctest";
  for (const char* name : kScreens) EXPECT_EQ(sourceFile("shipped/" + std::string(name)), [&] {
    std::string bytes;
    platform::readWholeFile(std::string(bin) + "/" + name, bytes);
    return bytes;
  }()) << name;
}

}  // namespace
}  // namespace door

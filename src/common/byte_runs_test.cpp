/*
 * Tests holdsRun on texts of dashes at each scan level the helper lists, holding a ScanLevelLimit
 * while a level is tried. One test places a run of known length at chosen offsets; the other
 * compares random texts with a plain string search.
 */
#include "common/byte_runs.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "testing/scan_levels.h"

namespace common {
namespace {

bool plainlyHoldsRun(const std::string& text, char byte, std::size_t length) {
  return text.find(std::string(length, byte)) != std::string::npos;
}

// Runs of every length around the one looked for, at every offset across
// the vector steps and the text's end, among single bytes and shorter runs.
TEST(ByteRuns, ARunIsFoundWhereverItStandsAndAShorterOneNever) {
  for (const ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    for (std::size_t run : {13u, 14u, 15u, 16u, 29u, 300u}) {
      for (std::size_t at = 0; at < 330; at += (at < 270 ? 1 : 7)) {
        for (std::size_t after : {0u, 1u, 2u, 65u}) {
          std::string text;
          // The filler's longest run is 9 dashes (the single one at i = 10 followed by the eight
          // at 11), well short of the 15 looked for.
          for (std::size_t i = 0; text.size() < at; ++i) text += i % 5 == 0 ? "-" : i % 11 == 0 ? "--------" : "x";
          text.resize(at);
          // A dash here would join the run and make 14 into 15.
          if (!text.empty()) text.back() = 'x';
          text += std::string(run, '-') + std::string(after, 'y');
          SCOPED_TRACE(::testing::Message() << run << " at " << at << " then " << after);
          EXPECT_EQ(holdsRun(text, '-', 15), run >= 15);
        }
      }
    }
  }
}

TEST(ByteRuns, RandomTextsAgreeWithAPlainSearch) {
  for (const ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    SCOPED_TRACE(novra_testing::scanLevelName(level));
    const novra_testing::ScanLevelLimit limit(level);
    // Seeding anew inside the loop gives every level the same texts.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
      std::string text(rng() % 700, 'a');
      // Dashes in runs of random lengths, now and then long ones.
      for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = rng() % 8 == 0 ? rng() % 20 : rng() % 3;
        for (std::size_t k = 0; k < len && i < text.size(); ++k) text[i++] = '-';
        // The gap of at least one byte keeps runs apart, so none exceeds 19 dashes and lengths 20
        // to 22 must come out false.
        i += 1 + rng() % 6;
      }
      const std::size_t length = 3 + rng() % 20;
      SCOPED_TRACE(::testing::Message() << "round " << round << " length " << length);
      ASSERT_EQ(holdsRun(text, '-', length), plainlyHoldsRun(text, '-', length));
    }
  }
}

}  // namespace
}  // namespace common

// The searcher's own fixed texts: the title line on the bottom row and the
// banner of a copy nobody personalised. The program holds them scrambled
// and checks at start that nobody altered them.
#pragma once

#include <cstddef>
#include <string>

namespace searcher {

inline constexpr std::size_t kTitleLength = 80;
inline constexpr std::size_t kDefaultBannerLength = 25;

struct FixedTexts {
  std::string title;
  std::string defaultBanner;
};

// The texts as stored in the program, unscrambled.
FixedTexts storedTexts();
// The stored, still scrambled bytes (tests look for them in the program file).
std::string storedTitleBytes();

// The anti-tamper check: the texts are the ones this build was made with.
bool textsIntact(const FixedTexts& texts);

}  // namespace searcher

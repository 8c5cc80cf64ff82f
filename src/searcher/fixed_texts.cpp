#include "searcher/fixed_texts.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "common/scramble.h"

namespace searcher {

namespace {

constexpr std::string_view kTitleKey = "Kx2!vQp";
constexpr std::string_view kBannerKey = "m8Rz@c3";

template <std::size_t N>
struct StoredText {
  unsigned char bytes[N];
};

// Scrambled at compile time, so the plain wording never lands in the program.
template <std::size_t N>
consteval StoredText<N - 1> scrambleLiteral(const char (&text)[N], std::string_view key) {
  StoredText<N - 1> out{};
  for (std::size_t i = 0; i + 1 < N; ++i)
    out.bytes[i] = static_cast<unsigned char>(static_cast<unsigned char>(text[i]) ^
                                              static_cast<unsigned char>(key[i % key.size()]) ^ 0x80u);
  return out;
}

constexpr std::uint32_t fnv1a(std::uint32_t h, std::string_view text) {
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

#define LOKNOVR_TITLE "  LOKNOVR  *  your own NOVRA list, searched at home  *  Enter alone to finish   "
#define LOKNOVR_BANNER "a NOVRADEX bulletin board"
static_assert(sizeof(LOKNOVR_TITLE) - 1 == kTitleLength);
static_assert(sizeof(LOKNOVR_BANNER) - 1 == kDefaultBannerLength);

// Volatile so that the compiler reads the bytes the file holds instead of
// folding the check against their initial values.
const volatile StoredText<kTitleLength> gTitle = scrambleLiteral(LOKNOVR_TITLE, kTitleKey);
const volatile StoredText<kDefaultBannerLength> gBanner = scrambleLiteral(LOKNOVR_BANNER, kBannerKey);

consteval std::uint32_t expectedSum() {
  return fnv1a(fnv1a(2166136261u, LOKNOVR_TITLE), LOKNOVR_BANNER);
}
#undef LOKNOVR_TITLE
#undef LOKNOVR_BANNER

template <std::size_t N>
std::string read(const volatile StoredText<N>& t) {
  std::string s(N, '\0');
  for (std::size_t i = 0; i < N; ++i) s[i] = static_cast<char>(t.bytes[i]);
  return s;
}

}  // namespace

std::string storedTitleBytes() { return read(gTitle); }

FixedTexts storedTexts() {
  FixedTexts t{read(gTitle), read(gBanner)};
  common::scrambleText(t.title, kTitleKey);
  common::scrambleText(t.defaultBanner, kBannerKey);
  return t;
}

bool textsIntact(const FixedTexts& texts) {
  return texts.title.size() == kTitleLength && texts.defaultBanner.size() == kDefaultBannerLength &&
         fnv1a(fnv1a(2166136261u, texts.title), texts.defaultBanner) == expectedSum();
}

}  // namespace searcher

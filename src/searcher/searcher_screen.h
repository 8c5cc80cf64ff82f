// The searcher's screen: its colours, its height and the page geometry
// that goes with it, and the fixed parts it draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace searcher {

struct Style {
  std::uint8_t text = 7;
  std::uint8_t emphasis = 7;
  std::uint8_t title = 0x70;  // black on light grey in both schemes
};
// Colour: yellow on blue with bright white on blue; else light grey on black.
Style styleFor(bool colour);

inline constexpr std::uint8_t kFinishedAttr = 0x0F;  // bright white
inline constexpr std::uint8_t kErrorAttr = 0x0C;     // bright red

struct PageLayout {
  int rows = 25;
  int pageEnd = 21;  // a listing that moves the row past this ends the page
  int moreRow = 23;
};
// Rows 3 up to four above the bottom for listings, More two above it and
// the title on the last row: 21 and 23 on 25 rows, 39 and 41 on 43.
PageLayout layoutFor(int rows);

inline constexpr int kMinRows = 12;   // the opening screen and a few listings
inline constexpr int kMaxRows = 202;
// The height the searcher uses: its terminal's (within kMinRows and
// kMaxRows), and with NO43 at most the classic 25; 25 when the terminal
// does not say (43 where it can only say that 43 fit).
int searcherRows(const platform::DisplayCaps& caps, bool no43);

inline constexpr int kFirstListingRow = 3;
inline constexpr int kOpeningPromptRow = 7;

inline constexpr std::string_view kComplimentsText =
    "                    This copy of LOKNOVR is compliments of:";
inline constexpr std::string_view kPromptText =
    "Enter an Area Code, State, or Text to search for (Enter)=quit? ";
inline constexpr int kAnswerWidth = 15;
inline constexpr std::string_view kHeaderText =
    "PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES";
inline constexpr std::string_view kSearchingText = "Searching";
inline constexpr std::string_view kMoreText = "More Y/n ? ";
inline constexpr std::string_view kUsageText = "Usage: LOKNOVR FILENAME.EXT [/NO43]";
inline constexpr std::string_view kFinishedText = "LOKNOVR Finished...";
inline constexpr std::string_view kTamperedText = "LOKNOVR has been altered - please get a fresh copy";

// The 80 single horizontal lines under the header and under each listing
// (made once: a search draws one for every listing it shows).
const std::string& ruleLine();

// Clears the screen in the text colour and writes the title on the bottom row.
void clearWithTitle(platform::TextScreen& screen, const Style& style, std::string_view title);
// The opening screen: title, the compliments line on row 2 and the banner
// centred on row 4.
void drawOpening(platform::TextScreen& screen, const Style& style, std::string_view title,
                 std::string_view banner);
// A fresh result page: title, header on row 1, rule on row 2.
void drawPageHead(platform::TextScreen& screen, const Style& style, std::string_view title);

}  // namespace searcher

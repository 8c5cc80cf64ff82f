// How many lines a page holds for this caller: the caller's screen rows
// less the two that the More? prompt and the line it leaves need (23 on
// the 25-row screen of old), within 10 and 200. The rows come from the
// sysop (--rows, NOVRADEX_ROWS), else from the caller's terminal (a telnet
// client's window size, which may change during the call, else the answer
// to the start-up size probe); with none of them the page stays 23. The
// sysop's own screen is 25 rows, so a local session keeps 23.
#pragma once

#include <optional>
#include <string_view>

namespace door {

struct Door;

inline constexpr int kStandardPageLength = 23;
inline constexpr int kMinPageLength = 10;
inline constexpr int kMaxPageLength = 200;

// The page for a screen of `rows` rows; 23 when the rows are not known (0).
int pageLengthForRows(int rows);

// NOVRADEX_ROWS and --rows: "auto" (or nothing) is 0, the terminal's own
// answer; a number of rows (1 to 9999) is that number; anything else is
// not a setting.
std::optional<int> parseRowsSetting(std::string_view text);

// The page the caller's screen holds now.
int callerPageLength(const Door& door);

}  // namespace door

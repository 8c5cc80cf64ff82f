// The sysop breaks into the call: both sides type, each sees both, lines
// wrap by words; the time spent is given back to the caller and the
// caller's screen is put back afterwards.
#pragma once

#include <string>
#include <vector>

namespace door {

struct Door;

inline constexpr std::size_t kChatWrapLength = 78;  // a line this long wraps
inline constexpr std::size_t kChatWrapColumn = 50;  // a word that starts after it moves down

// How a chat line of kChatWrapLength characters or more is broken: when its
// last blank stands after column 50 (blankColumn, from 1), the text after it
// moves to the next line; otherwise the line breaks where it is.
struct ChatWrap {
  std::size_t blankColumn = 0;  // 0: no word moves
  std::string tail;             // the word that moves down
};
ChatWrap chatWrapFor(const std::string& chatLine);

// The prompt row as it is put back after a chat: trimmed at both ends, an
// input field's closing ")" dropped (and trimmed again), else one blank
// added, so the caller types on where the answer goes.
std::string restoredPromptRow(const std::string& row);

// F10 while an input waits. In a local session it only says that chat is
// not available and asks the menu loop to start over.
void sysopChat(Door& door);

}  // namespace door

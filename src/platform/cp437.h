// CP437, the PC's character set, as Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a CP437 byte, bytes 0..31 and 127 as their PC pictures.
char32_t cp437ToUnicode(std::uint8_t byte);
// The same glyph as UTF-8.
std::string cp437ToUtf8(std::uint8_t byte);
// A text of CP437 bytes as UTF-8; control bytes 0..31 kept as they are
// when `keepControls` (for the caller's line), else drawn as glyphs.
std::string cp437TextToUtf8(std::string_view text, bool keepControls);
// Lines of CP437 text as UTF-8: '\n' stays the line end, every other byte
// (control bytes too) is drawn as its glyph.
std::string cp437LinesToUtf8(std::string_view lines);
// The CP437 byte that shows a Unicode character (its glyph, or a common
// look-alike such as Greek beta for the German sharp s); -1 when none.
// Control pictures give their byte 1..31 / 127; U+0000 gives 0.
int unicodeToCp437(char32_t cp);
// Appends a code point as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace platform

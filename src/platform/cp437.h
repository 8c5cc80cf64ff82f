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

}  // namespace platform

// The maintenance screen: its colour or monochrome attributes, the framed
// boxes the menu uses and the background with the title in block letters.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/screen.h"

namespace door::maintenance {

// Attributes chosen once from the display: colour or monochrome.
struct MenuScheme {
  std::uint8_t cleared;       // screen after clearing
  std::uint8_t frame;         // background frame
  std::uint8_t title;         // title box, highlighted menu item, closing notice
  std::uint8_t menu;          // menu box and items
  std::uint8_t shadow;        // box shadow
  std::uint8_t prompt;        // prompt texts and the file-name field
  std::uint8_t graphicsAfter; // graphics field after editing
};
MenuScheme menuScheme(bool colour);

// A box one line and one column outside the inner rectangle: double sides,
// single top and bottom, blanks inside.
struct BoxSpec {
  int top = 1, left = 1, bottom = 1, right = 1;  // the inner rectangle
  std::uint8_t attr = 7;
  bool explode = false;  // grows from the centre
  bool shadow = false;
  std::uint8_t shadowAttr = 0;
};
// `clock` paces the explosion so it can be seen; may be null.
void drawBox(platform::TextScreen& screen, const BoxSpec& box, platform::Clock* clock);

// Frame (or light shade), title box with `shortTitle` in block letters and
// the closing notice on line 23.
void drawMaintenanceScreen(platform::TextScreen& screen, const MenuScheme& scheme, bool colour,
                           const std::string& shortTitle, const std::string& closingNotice);

// The five rows of block letters for a title, 70 characters each (CP437
// shades 178 for the strokes and 177 for their shadow), centred.
std::string blockLetterRow(const std::string& title, int row);

}  // namespace door::maintenance

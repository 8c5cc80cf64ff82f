// NOVR-XLT's one screen: the framed explanation, the table of the eleven
// screens and their converted names, the moving "Converting" bar and the
// closing save-or-delete question.
#pragma once

#include <cstdint>
#include <string_view>

#include "converter/macro_conversion.h"
#include "platform/screen.h"

namespace converter {

struct ScreenAttrs {
  std::uint8_t normal;
  std::uint8_t highlight;
};

// Yellow on blue with a blue-on-grey bar in colour; grey and reverse otherwise.
ScreenAttrs attributesFor(bool colour);

inline constexpr int kPromptRow = 9;
inline constexpr int kPromptCol = 6;
inline constexpr std::string_view kTypePrompt = "Enter the file type (1,2) or (Enter) to quit? ";
inline constexpr std::string_view kSelectionPrompt = "Enter your selection (S,D)? ";

void drawMainScreen(platform::TextScreen& screen, const ScreenAttrs& attrs);

// The table row of screen `index` (0..10) while it is converted, and again
// in the normal attribute once it is done.
void showConverting(platform::TextScreen& screen, const ScreenAttrs& attrs, int index, MacroKind kind);
void showConverted(platform::TextScreen& screen, const ScreenAttrs& attrs, int index, MacroKind kind);

// Replaces the explanation with the save-or-delete choice.
void drawSaveQuestion(platform::TextScreen& screen, const ScreenAttrs& attrs);

// White on black and cleared, as the program leaves the screen.
void clearForExit(platform::TextScreen& screen);

}  // namespace converter

// The eleven shipped text screens on disk: which file a pass reads and
// writes, and the clean-up of the saved PCBoard copies.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "converter/macro_conversion.h"
#include "platform/files.h"

namespace converter {

inline constexpr std::array<std::string_view, 11> kScreenNames = {
    "MENU", "HELLO", "HELP", "HELP2", "HELP3", "AREA", "AREA2", "AREA3", "STATE", "MODEM", "BRAND"};

inline constexpr std::string_view kSavedSuffix = ".PCB";

// NAME for the Wildcat and plain passes, NAME + "G" for the ANSI files.
std::string outputName(std::string_view name, MacroKind kind);

// One screen ready for converting: the PCBoard text and its open output.
struct OpenedScreen {
  std::string source;
  platform::File output;
};

// Keeps the PCBoard original as NAME.PCB (renaming NAME on the first run;
// an existing NAME.PCB is always the source, so a second run converts the
// originals again), reads it whole and creates the output. Nothing when the
// screen is missing or any step fails; the source is read before the output
// is created, so an unreadable original never costs an existing output.
std::optional<OpenedScreen> openScreen(const std::string& directory, std::string_view name, MacroKind kind);

// Writes the converted text and closes the output.
void writeConverted(OpenedScreen& screen, MacroKind kind, std::string_view name);

// Deletes the eleven NAME.PCB copies; missing ones are passed over.
void deleteSavedCopies(const std::string& directory);

}  // namespace converter

// NOVRAMNT.HLP, the setup help: a page table and one page per field of the
// configuration form, shown in a window over the form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/maintenance/maintenance_input.h"
#include "platform/files.h"

namespace door::maintenance {

inline constexpr std::uint16_t kHelpVersion = 51;
inline constexpr int kHelpPages = 63;      // entries of the page table
inline constexpr int kHelpTableBytes = 128;
inline constexpr int kHelpPageLines = 20;
inline constexpr std::uint8_t kHelpPageEnd = 219;  // a length byte that ends a page early

struct HelpFile {
  enum class State { NotFound, WrongVersion, Open };
  State state = State::NotFound;
  platform::File file;
  std::array<std::uint16_t, kHelpPages + 1> offsets{};  // [0] is the version
};

// Opens the help file and reads its page table.
void openHelpFile(HelpFile& help, const std::string& path);
void closeHelpFile(HelpFile& help);

// Up to 20 lines of page `page` (1..63); empty or short when the page lies
// outside the file.
std::vector<std::string> readHelpPage(HelpFile& help, int page);

// The help window over the screen until Esc; the screen is put back as it
// was. `colour` picks the attribute set.
void showHelp(MaintenanceInput& in, HelpFile& help, int page, bool colour);

// A help file holding `pages` as pages 1..n (the shipped file is built so).
std::string encodeHelpFile(const std::vector<std::vector<std::string>>& pages);

}  // namespace door::maintenance

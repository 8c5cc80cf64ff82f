// NOVRADEX.CNF in memory: 27 lines in a fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace door {

// Which drop file the BBS writes.
namespace bbs {
inline constexpr int PcBoard = 1;        // PCBOARD.SYS + PCBOARD.DAT + users file
inline constexpr int PcBoardSys = 2;     // PCBOARD.SYS alone
inline constexpr int DoorSys = 3;        // DOOR.SYS
inline constexpr int Wildcat = 4;        // DOOR.SYS + ACTIVITY log
inline constexpr int DorinfoGr2 = 5;     // DORINFOn.DEF, graphics when 2
inline constexpr int DorinfoNonZero = 6; // DORINFOn.DEF, graphics when not 0
inline constexpr int SfDoors = 7;        // SFDOORS.DAT
inline constexpr int Door32 = 8;         // DOOR32.SYS (socket and serial doors of today's BBSes)
inline constexpr int kLastType = Door32;
}  // namespace bbs

// Non-standard ports COM3..COM8 (index 0 is COM3).
inline constexpr int kExtraComPorts = 6;

// Member defaults are those of a new configuration.
struct DoorConfig {
  int bbsType = 1;                              // line 1
  std::string systemName = "System Name";       // line 2
  int idleMinutes = 3;                          // line 3
  int flowControl = 2;                          // line 4
  std::string listDirectory = "C:\\NOVRA\\";    // line 5
  int downloadEnabled = 1;                      // line 6
  std::int32_t downloadSecurity = 0;            // line 7
  std::string downloadDirectory = "C:\\NOVRA\\";// line 8 ("NONE" or empty = none)
  int searchingMessage = 1;                     // line 9
  std::string reserved10;                       // line 10
  std::string dropFileName = "PCBOARD.SYS";     // line 11
  int separatorType = 0;                        // line 12
  std::string fastSearch;                       // line 13
  std::array<std::string, kExtraComPorts> comBase{"0000", "0000", "0000", "0000", "0000", "0000"};  // lines 14..24 even
  std::array<int, kExtraComPorts> comIrq{};    // lines 15..25 odd
  std::string reserved26;                       // line 26
  int useFossil = 0;                            // line 27
};

}  // namespace door

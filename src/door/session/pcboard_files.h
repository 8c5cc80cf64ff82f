// PCBoard's drop file PCBOARD.SYS (fixed byte positions), its PCBOARD.DAT
// and the caller's record in the users file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "door/session/caller_session.h"
#include "platform/clock.h"

namespace door {

inline constexpr std::size_t kUsersRecordSize = 400;

// Fills the session from PCBOARD.SYS. `bbsType` 1 also reads the extension
// after byte 128 (ANSI flag, 16-bit conference, printer flag).
void parsePcboardSys(std::string_view bytes, int bbsType, CallerSession& s);

// What PCBOARD.DAT tells the door.
struct PcboardDat {
  std::string usersFile;
  bool subscriptionMode = false;
};
// Reads lines 29, 30, 46, 81 and 119 of PCBOARD.DAT.
PcboardDat parsePcboardDat(std::string_view bytes, CallerSession& s);

// Byte position of the caller's record in the users file.
std::int64_t usersRecordOffset(std::int16_t userRecord);
// Fills the session from the caller's users-file record (as much of it as
// was read) and applies the subscription expiry rule against `today`.
void applyUsersRecord(std::string_view record, bool subscriptionMode, platform::CalendarDate today,
                      CallerSession& s);

}  // namespace door

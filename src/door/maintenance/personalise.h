// "/REG": personalising the offline searcher. The sysop's BBS name and
// phone number are written into the searcher's program file, which is then
// packed with its manual into the searcher archive and copied to the
// download directory.
//
// On Linux the searcher's program file is `loknovr` (found in any case);
// its block is found by signature (common/personal_block.h), and Debian's
// `zip` does the packing, run with an argument vector.
#pragma once

#include <string>
#include <string_view>

#include "common/edit_field.h"
#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace door::maintenance {

// The searcher as the door directory holds it for download: a copy of
// loknovr under its DOS name, so the archive callers get keeps that name.
inline constexpr std::string_view kSearcherProgram = "LOKNOVR.EXE";
inline constexpr std::string_view kSearcherManual = "LOKNOVR.DOC";
inline constexpr std::string_view kSearcherArchive = "LOKNOVR.ZIP";

struct PersonaliseSettings {
  std::string systemName;         // the configuration's name of this system
  std::string downloadDirectory;  // empty or "NONE": the archive stays where it is
  std::string programDirectory;   // the door's directory; the archive is copied from here
  std::string workDirectory;      // the current directory: searcher patched and packed here ("" = ".")
};

struct PersonaliseIo {
  platform::TextScreen& screen;  // the local console; everything is plain lines
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  platform::CommandRunner& commands;
  common::StopTest stop;  // true ends the phone prompt like an empty answer
};

enum class PersonaliseOutcome {
  Completed,  // reached the completion message (patched or skipped)
  Failed,     // went through every step, but writing the program, packing or copying failed
  NoAccess,   // the program file could not be opened for writing
  NoPhone,    // no phone number given: nothing changed
};

struct PersonaliseResult {
  PersonaliseOutcome outcome = PersonaliseOutcome::Completed;
  bool patched = false;
  int packStatus = -1;  // zip's exit status; platform::kNotRun when missing
  bool copied = false;
};

PersonaliseResult personaliseSearcher(PersonaliseIo& io, const PersonaliseSettings& settings);

}  // namespace door::maintenance

// The full-screen configuration form: every setting of NOVRADEX.CNF on one
// screen, a pick list for the BBS software, the table of non-standard port
// addresses, help for the field in hand, and the save prompt.
#pragma once

#include <string>

#include "door/maintenance/maintenance_input.h"
#include "door/maintenance/setup_help.h"
#include "door/session/door_config.h"

namespace door::maintenance {

inline constexpr int kFormFields = 13;

struct EditorSetup {
  bool colour = true;
  std::string shortTitle;   // 8 characters
  std::string titleSuffix;  // 5 characters
  std::string fileName;     // as the sysop typed it
  std::string path;         // where it is saved: a bare name in the door's directory
};

enum class EditorEnd { Saved, NotSaved, SaveFailed };

// Edits `config` on the form until the sysop answers the save prompt; "Y"
// writes the file (`config` then holds what was written).
EditorEnd editConfiguration(MaintenanceInput& in, HelpFile& help, const EditorSetup& setup, DoorConfig& config);

// The form's labels, field 1 first.
const std::string& formLabel(int field);

// The configuration as the editor writes it: the fixed drop-file name of
// the BBS type, empty reserved lines.
void prepareForSave(DoorConfig& config);

}  // namespace door::maintenance

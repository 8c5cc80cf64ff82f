// The door's whole run state: the platform it talks to, the configuration,
// the session record and the facts of this run, passed explicitly to every
// operation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "door/io/caller_keys.h"
#include "door/session/caller_session.h"
#include "door/session/door_hooks.h"
#include "door/session/door_config.h"
#include "platform/platform.h"
#include "platform/work_area.h"

namespace door {

// Control texts, built once.
struct ControlTexts {
  std::string cr = "\r";
  std::string lf = "\n";
  std::string crlf = "\r\n";
  std::string ff = "\f";
  std::string esc = "\x1b";
  std::string bel = "\a";
  std::string erase = "\b \b";  // backspace, blank, backspace
};

// Texts kept scrambled in the program and opened at start.
struct BuiltInTexts {
  std::string shortTitle;     // 8 characters: prompt and maintenance screens
  std::string titleSuffix;    // 5 characters after the short title in the editor
  std::string notice;         // 64 characters
  std::string closingNotice;  // shortTitle + titleSuffix + notice (77)
  std::string doorName;       // status line
  std::string doorVersion;    // status line
  bool intact = false;        // the anti-tamper check passed
};

struct Door {
  explicit Door(platform::Platform& p) : sys(p) {}
  platform::Platform& sys;
  DoorConfig config;
  CallerSession session;
  DoorHooks hooks;
  // Standard output of the program (command-line errors, usage text).
  std::function<void(std::string_view)> writeStdout;
  // Standard error: what the sysop must read when no terminal is there.
  std::function<void(std::string_view)> writeStderr;
  // The program has a terminal for the sysop's screen and keys (false when
  // started with none, as a BBS starts it).
  bool sysopTerminal = true;
  // Why the run could not start (a missing or refused list), kept for the
  // sysop's own screen after the local screen is gone.
  std::string exitNote;
  // Why the sysop's screen the run was told to use could not be opened
  // (the run goes on without one); logged at start, left after the run.
  std::string localScreenError;
  std::unique_ptr<platform::CallerLine> line;  // the caller's line; null in a local session
  CallerKeyReader callerKeys;                  // keys read from the line, a sequence half read

  // ---- Command line
  std::string commandTail;   // the switch words of the arguments, upper-cased
  std::string word1;         // configuration file (case kept: Linux paths)
  std::string word2;         // system directory or "/REG"
  std::string word3;         // node number for DORINFOn.DEF
  bool localMaintenance = false;  // "/L" in the tail
  bool personalise = false;       // "/REG" in word 2
  bool freeNode = false;          // "--node=free": the first node no running door holds

  // ---- Directories and paths
  std::string programDirectory;  // ends with the separator
  std::string systemDirectory;   // ends with "\" once accepted
  std::string configPath;

  // ---- Run facts
  ControlTexts ctl;
  // The bytes of the line being sent; kept from line to line so that
  // sending one needs no allocation.
  std::string lineOut;
  BuiltInTexts texts;
  bool commReady = false;
  // A file error is being reported, or the call is ending: a log line that
  // fails now is not reported again (the report would meet the same full
  // disk, or nobody is there to read it).
  bool logFailuresQuiet = false;
  int flowControlMode = 2;
  int separatorType = 0;
  int videoMode = 3;           // 80-column colour text
  int videoColumns = 80;
  int multitaskerPresent = 0;  // never on Linux
  bool colourDisplay = true;
  std::uint8_t statusAttr1 = 78;  // yellow on red (7 on mono)
  std::uint8_t statusAttr2 = 30;  // yellow on blue (112 on mono)
  int statusRowTop = 24;
  int statusRowBottom = 25;
  int textColour = 7;
  std::array<int, 8> ansiColours{0, 4, 2, 6, 1, 5, 3, 7};
  std::string dszLog;           // DSZLOG, empty when unset
  bool dszLogSet = false;
  bool usageShown = false;

  // ---- The month's list as the text screens' macros name it (list start-up)
  std::string listFileName;     // "@FILENAME@": the current list's file name
  std::string listDateText;     // "@FILEDATE@": its date, MM-DD-YYYY
  std::string listArchiveName;  // "@ZIPNAME@": the newest list archive, or "Unavailable"

  // ---- The call's own work files (its search results): WORK/NODEn/PID
  // below the door directory, held for the run (call_work_area).
  platform::WorkArea workArea;
};

}  // namespace door

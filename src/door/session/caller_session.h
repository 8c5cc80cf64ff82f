// The door's one session record, alive for the whole run: the caller, the
// line, the clock, terminal flags, sysop toggles, and the output, input and
// paging state of the caller I/O layer.
#pragma once

#include <cstdint>
#include <string>

namespace door {

struct CallerSession {
  // ---- Caller and line (drop file and derived fields)
  std::string fullName;
  std::string firstName;
  std::string location;
  bool local = true;
  bool localDisplay = true;
  bool graphics = false;
  bool ansiCapable = false;
  bool ansiKnown = false;
  bool expertMode = false;
  bool testMode = false;
  bool callerAlarm = false;
  bool pageBell = false;
  bool printerEcho = false;
  bool noBeep = false;
  bool noCallerLog = false;
  std::int32_t startTime = 0;  // seconds since midnight
  std::int32_t endTime = 0;

  // ---- Output, input and paging state
  std::string lineText;
};

}  // namespace door

// An in-process door for tests: the door on doubles (door_doubles), a
// temporary door directory (program directory) with a system directory
// inside it, and the session's ends observable as the exit code they end
// with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/session/door.h"
#include "door/session/testing/door_doubles.h"
#include "testing/temp_dir.h"

namespace door::testing {

struct DoorFixture : DoorDoubles {
  // 12:00:00 on 20 December 2026 unless a test says otherwise.
  explicit DoorFixture(std::int32_t timeOfDay = 12 * 3600,
                       platform::CalendarDate date = platform::CalendarDate{2026, 12, 20});
  ~DoorFixture();

  novra_testing::TempDir dir;  // the door (program) directory
  std::string systemDir;       // dir + "/pcb/", holds the drop files
  std::string out;  // what the program wrote to standard output

  // Writes a file in the door directory (or the system directory).
  std::string writeDoorFile(const std::string& name, const std::string& bytes);
  std::string writeSystemFile(const std::string& name, const std::string& bytes);
  // A configuration file NOVRADEX.CNF in the door directory for a BBS type.
  std::string writeConfig(int bbsType);

  // Opens the scripted caller as the door's line when the session asks.
  void useScriptedLine();

  // Runs `body`; the exit code when the program ended, -1 when it returned.
  int run(const std::function<void()>& body);
  // startDoor with these arguments.
  int start(const std::vector<std::string>& args);

  // Local screen rows 1..25, trimmed, each ended by '\n'.
  std::string screenText() const;
  // What the caller's 80 x 25 terminal shows after everything sent so far
  // (a PC ANSI terminal: bytes 128..255 are CP437 glyphs), rows trimmed.
  std::string callerScreenText() const;
};

// A DOOR.SYS of `lineCount` CR LF lines, the given ones (numbered from 1)
// filled in and the rest empty.
std::string doorSysText(const std::vector<std::pair<int, std::string>>& lines, int lineCount = 20);

}  // namespace door::testing

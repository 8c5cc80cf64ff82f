// Test support: a whole door session with the list wired in: a caller on
// COM1 through DOOR.SYS (Jane, 60 minutes), a list directory and a download
// directory in the door directory, and the configuration written at start.
#pragma once

#include <string>
#include <vector>

#include "door/list/list_state.h"
#include "door/session/testing/door_fixture.h"

namespace door::testing {

struct ListSession {
  ListSession();

  DoorFixture f;
  ListState state;
  DoorConfig config;   // written when run() starts the door
  bool graphics = false;
  bool answerAnsiProbe = false;

  std::string listDir() const { return f.dir.path() + "/lists/"; }
  std::string downloadDir() const { return f.dir.path() + "/dl/"; }
  // Writes a list file with a modification date ("2026-11-05 10:00").
  void writeList(const std::string& name, const std::string& bytes, const std::string& stamp = "2026-11-05 10:00");
  // Runs the door until it ends; its exit code.
  int run();
  const std::string& sent() const { return f.caller.sent(); }
};

// A list of `n` listings of one area code (and state), with `marked` of
// them carrying `text` in their names.
std::string listOf(int n, const std::string& area, const std::string& state, int marked = 0,
                   const std::string& text = "BOSTON");

int countOf(const std::string& hay, const std::string& needle);

}  // namespace door::testing

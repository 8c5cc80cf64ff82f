// A door in the middle of a call for the text-screen tests: program
// directory in a temporary folder, a scripted caller (or a local session),
// one hour left, and the caller's terminal on ANSI.
#pragma once

#include <memory>
#include <string>

#include "door/session/door.h"
#include "door/session/testing/door_fixture.h"

namespace door::testing {

struct TextRig : DoorFixture {
  explicit TextRig(bool graphics = false, bool local = false) {
    Door& d = *door;
    CallerSession& s = d.session;
    d.programDirectory = dir.path() + "/";
    d.config.bbsType = 3;
    d.config.listDirectory = dir.path() + "/";
    d.commReady = true;
    s.local = local;
    if (!local) d.line = std::make_unique<BorrowedLine>(caller);
    s.graphics = graphics;
    s.ansiCapable = true;
    s.colourReset = graphics ? "\x1b[0m" : "";
    s.firstName = "JOHN";
    s.minutesAllowed = 60;
    s.startTime = 12 * 3600;
    s.endTime = s.startTime + 3600;
    s.minutesLeft = 60;
  }
  Door& d() { return *door; }
  CallerSession& s() { return door->session; }
  const std::string& sent() const { return caller.sent(); }
  // A screen file in the program directory.
  void file(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
};

}  // namespace door::testing

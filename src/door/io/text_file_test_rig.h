// A door in the middle of a call for the text-screen tests: program
// directory in a temporary folder, a scripted caller (or a local session),
// one hour left, and the caller's terminal on ANSI.
#pragma once

#include <string>

#include "door/session/door.h"
#include "door/session/testing/door_fixture.h"

namespace door::testing {

struct TextRig : DoorFixture {
  explicit TextRig(bool graphics = false, bool local = false) { enterCall(*this, graphics, local); }
  Door& d() { return *door; }
  CallerSession& s() { return door->session; }
  const std::string& sent() const { return caller.sent(); }
  // A screen file in the program directory.
  void file(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
};

}  // namespace door::testing

// A door in the middle of a call for the screen harnesses: every outside
// service a double (virtual clock, scripted caller, memory screen), the
// program directory the process's scratch directory, one hour left and
// the caller on an ANSI terminal, reading non-stop so no page waits.
// Cheap to make once per input, so each input starts from the same door.
#pragma once

#include <functional>

#include "door/session/testing/door_doubles.h"
#include "fuzz_support.h"

namespace novra_fuzz {

struct DoorRig : door::testing::DoorDoubles {
  DoorRig(bool graphics, bool local) {
    openDoor(scratchDir() + "/");
    door->writeStdout = [](std::string_view) {};
    door::testing::enterCall(*this, graphics, local);
    door->session.nonStop = true;
  }

  // Runs `body`; an end of the session (the door's exit) is a normal end.
  void run(const std::function<void()>& body) {
    try {
      body();
    } catch (const platform::ExitRequested&) {
    }
  }
};

}  // namespace novra_fuzz

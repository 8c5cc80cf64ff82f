// A door directory of its own for tests of the real program: the built
// programs and shipped files copied in (NOVRADEX.LOG is written beside the
// program), a configuration with the list directory here and no download
// directory, and a small list.
#pragma once

#include <string>

#include "door/session/config_file.h"
#include "testing/built_programs.h"
#include "testing/temp_dir.h"

namespace door::testing {

struct BuiltDoor {
  novra_testing::TempDir dir;
  BuiltDoor() {
    novra_testing::copyBuiltPrograms(dir.path());
    door::DoorConfig c;
    c.bbsType = 3;
    c.listDirectory = dir.path() + "/";
    c.downloadDirectory = "NONE";
    dir.write("NOVRADEX.CNF", door::formatConfig(c));
    dir.write("NOVRA123.LST", "The NOVRA list\r\n");
  }
  std::string program() const { return dir.file("novradex"); }
  // A DOOR.SYS for JOHN SMITH on COM1 with 30 minutes, in `systemDir`
  // below the door directory.
  void writeDoorSys(const std::string& systemDir) const {
    dir.write(systemDir + "/DOOR.SYS",
              "COM1:\r\n2400\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n30\r\n");
  }
};

}  // namespace door::testing

// A door directory of its own for tests of the real program: the built
// programs and shipped files copied in (NOVRADEX.LOG is written beside the
// program), a configuration with the list directory here and no download
// directory, and a small list.
#pragma once

#include <string>
#include <vector>

#include "door/session/config_file.h"
#include "testing/built_programs.h"
#include "testing/temp_dir.h"

namespace door::testing {

struct BuiltDoor {
  novra_testing::TempDir dir;
  BuiltDoor() {
    novra_testing::copyBuiltPrograms(dir.path());
    writeConfig(config());
    dir.write("NOVRA123.LST", "The NOVRA list\r\n");
  }
  // The configuration the door starts with: BBS type 3, the list directory
  // here, no download directory. A test changes it and writes it again.
  door::DoorConfig config() const {
    door::DoorConfig c;
    c.bbsType = 3;
    c.listDirectory = dir.path() + "/";
    c.downloadDirectory = "NONE";
    return c;
  }
  void writeConfig(const door::DoorConfig& c) const { dir.write("NOVRADEX.CNF", door::formatConfig(c)); }
  std::string program() const { return dir.file("novradex"); }
  // The program, its configuration and the system directory pcb/, by full paths.
  std::vector<std::string> args() const { return {program(), dir.file("NOVRADEX.CNF"), dir.path() + "/pcb"}; }
  // The same on the door's own standard streams, as a terminal (a tmux
  // pane) runs it: none of the test's own telnet, sysop terminal or PCBDOOR
  // settings, `env` (NAME=VALUE words) added.
  std::vector<std::string> stdioArgs(const std::vector<std::string>& env = {}) const {
    std::vector<std::string> argv = {"env", "-u", "NOVRADEX_TELNET", "-u", "NOVRADEX_LOCAL", "-u", "PCBDOOR",
                                     "NOVRADEX_LINE=stdio"};
    argv.insert(argv.end(), env.begin(), env.end());
    for (const std::string& word : args()) argv.push_back(word);
    return argv;
  }
  std::string log() const { return dir.read("NOVRADEX.LOG"); }
  // A list of `n` listings in area code 212 (Board 0 to Board n-1).
  static std::string listOf212(int n) {
    std::string list = "The NOVRA list\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
    for (int i = 0; i < n; ++i)
      list += "212-555-" + std::to_string(1000 + i) + " NY     NEW YORK Sysop           R     X     *Board " +
              std::to_string(i) + "\r\n";
    return list;
  }
  // A DOOR.SYS for JOHN SMITH on `port` at `speed` with `minutes`, in
  // `systemDir` below the door directory.
  void writeDoorSys(const std::string& systemDir, const std::string& speed = "2400", int minutes = 30,
                    const std::string& port = "COM1:") const {
    dir.write(systemDir + "/DOOR.SYS", port + "\r\n" + speed +
                                           "\r\n\r\n1\r\n\r\nY\r\n\r\n\r\n\r\nJOHN SMITH\r\nTown\r\n\r\n\r\n\r\n10\r\n\r\n\r\n\r\n" +
                                           std::to_string(minutes) + "\r\n");
  }
};

}  // namespace door::testing

#include "door/list/list_session_fixture.h"

#include "door/download/archive_testkit.h"
#include "door/list/list_fixture.h"
#include "door/list/list_hooks.h"
#include "door/session/config_file.h"

namespace door::testing {

ListSession::ListSession() {
  f.dir.write("lists/.keep", "");
  f.dir.write("dl/.keep", "");
  config.bbsType = 3;
  config.listDirectory = listDir();
  config.downloadDirectory = downloadDir();
  f.useScriptedLine();
  installListHooks(*f.door, state);
}

void ListSession::writeList(const std::string& name, const std::string& bytes, const std::string& stamp) {
  std::string path = f.dir.write("lists/" + name, bytes);
  if (!stamp.empty()) testkit::setStamp(path, stamp);
}

int ListSession::run() {
  const std::string doorSys = doorSysText(
      {{1, "COM1:"}, {2, "2400"}, {10, "JANE DOE"}, {15, "10"}, {19, "60"}, {20, graphics ? "GR" : "NG"}});
  f.writeSystemFile("DOOR.SYS", doorSys);
  f.writeDoorFile("NOVRADEX.CNF", formatConfig(config));
  if (answerAnsiProbe) f.caller.when("\x1b[6n", "\x1b[1;1R");
  return f.start({"NOVRADEX.CNF", f.systemDir});
}

std::string listOf(int n, const std::string& area, const std::string& state, int marked, const std::string& text) {
  std::string s = "NOVRA list\r\nPHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES\r\n";
  for (int i = 0; i < n; ++i) {
    std::string num = std::to_string(1000 + i);
    std::string name = "Board " + num + (i < marked ? " " + text : "");
    s += fixture::listing(area + "-555-" + num, state, "CITY", "Sysop " + num, 'R', "X", ' ', name) + "\r\n";
  }
  s += fixture::listing("999-555-0000", "ZZ", "END", "Nobody", 'R', "", ' ', "Not A Listing") + "\r\n";
  return s;
}

int countOf(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace door::testing

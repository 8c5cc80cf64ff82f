#include "door/session/testing/door_fixture.h"

#include "door/session/config_file.h"
#include "door/session/start_door.h"
#include "platform/signals.h"
#include "testing/vt_screen.h"

namespace door::testing {

DoorFixture::DoorFixture(std::int32_t timeOfDay, platform::CalendarDate date)
    : DoorDoubles(timeOfDay, date), systemDir(dir.path() + "/pcb/") {
  dir.write("pcb/.keep", "");
  // As startDoor sets it; tests that skip startDoor keep NOVRADEX.LOG here too.
  openDoor(dir.path() + "/");
  door->writeStdout = [this](std::string_view t) { out += t; };
}

DoorFixture::~DoorFixture() { platform::restoreSignalHandlers(); }

std::string DoorFixture::writeDoorFile(const std::string& name, const std::string& bytes) {
  return dir.write(name, bytes);
}

std::string DoorFixture::writeSystemFile(const std::string& name, const std::string& bytes) {
  return dir.write("pcb/" + name, bytes);
}

std::string DoorFixture::writeConfig(int bbsType) {
  DoorConfig c;
  c.bbsType = bbsType;
  c.listDirectory = dir.path() + "/";
  c.downloadDirectory = "NONE";
  return dir.write("NOVRADEX.CNF", formatConfig(c));
}

void DoorFixture::useScriptedLine() {
  door->hooks.openCallerLine = [this](Door& d) { d.line = std::make_unique<BorrowedLine>(caller); };
}

int DoorFixture::run(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ExitRequested& e) {
    return e.code;
  }
  return -1;
}

int DoorFixture::start(const std::vector<std::string>& args) {
  return run([&] { startDoor(*door, args); });
}

std::string DoorFixture::screenText() const {
  std::string t;
  for (int r = 1; r <= screen.rows(); ++r) t += screen.rowTrimmed(r) + "\n";
  return t;
}

}  // namespace door::testing

namespace door::testing {

std::string DoorFixture::callerScreenText() const {
  novra_testing::VtScreen vt(25, 80);
  vt.feedCp437(caller.sent());
  return vt.screenText();
}

std::string doorSysText(const std::vector<std::pair<int, std::string>>& lines, int lineCount) {
  std::vector<std::string> all(static_cast<std::size_t>(lineCount));
  for (const auto& [number, text] : lines)
    if (number >= 1 && number <= lineCount) all[static_cast<std::size_t>(number - 1)] = text;
  std::string out;
  for (const std::string& l : all) out += l + "\r\n";
  return out;
}

}  // namespace door::testing

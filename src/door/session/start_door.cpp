#include "door/session/start_door.h"

#include <chrono>

#include "door/session/builtin_texts.h"
#include "door/session/door.h"
#include "door/session/init_session.h"
#include "door/session/session_end.h"
#include "door/session/text_fields.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace door {

namespace {
constexpr std::uint32_t kUsagePauseTicks = 91;  // 5 seconds at 18.2 a second

void say(Door& door, const std::string& text) {
  if (door.writeStdout) door.writeStdout(text);
}

bool hasSeparator(const std::string& s) { return s.find_first_of("\\/") != std::string::npos; }

// "\" by DOS habit, "/" when the sysop wrote the directory the Linux way.
char separatorFor(const std::string& dir) {
  return dir.find('/') != std::string::npos && dir.find('\\') == std::string::npos ? '/' : '\\';
}

void setStartValues(Door& door) {
  CallerSession& s = door.session;
  s.localDisplay = true;
  s.pageLength = 23;
  door.statusRowTop = 24;
  door.statusRowBottom = 25;
  door.textColour = 7;
  s.nodeFieldWidth = 2;
  door.flowControlMode = 2;
  door.ctl = ControlTexts{};
}

void setDisplayFacts(Door& door) {
  door.multitaskerPresent = 0;
  door.colourDisplay = door.sys.display.colour;
  door.statusAttr1 = door.colourDisplay ? 78 : 7;
  door.statusAttr2 = door.colourDisplay ? 30 : 112;
}
}  // namespace

bool hasSwitch(const std::string& upperTail, std::string_view sw) {
  for (std::size_t at = upperTail.find(sw); at != std::string::npos; at = upperTail.find(sw, at + 1)) {
    std::size_t after = at + sw.size();
    if (after == upperTail.size() || upperTail[after] == ' ') return true;
  }
  return false;
}

std::string commandTailOf(const std::vector<std::string>& args) {
  std::string tail;
  for (const std::string& a : args) {
    if (!tail.empty()) tail += ' ';
    tail += a;
  }
  return tail.substr(0, std::min(tail.size(), kCommandTailLength));
}

std::vector<std::string> commandWords(const std::string& tail) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (words.size() < 3) {
    pos = tail.find_first_not_of(' ', pos);
    if (pos == std::string::npos) break;
    std::size_t end = tail.find(' ', pos);
    if (end == std::string::npos) end = tail.size();
    words.push_back(tail.substr(pos, end - pos));
    pos = end;
  }
  words.resize(3);
  return words;
}

std::string programDirectoryOf(const std::string& programPath) {
  std::size_t cut = programPath.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : programPath.substr(0, cut + 1);
}

std::string configPathFor(const std::string& word1, const std::string& programDirectory) {
  if (word1.find(':') != std::string::npos || hasSeparator(word1)) return word1;
  return programDirectory + word1;
}

void showUsage(Door& door) {
  door.usageShown = true;
  static const char* const kLines[] = {
      "",
      "Door batch file command",
      "Usage:    NOVRADEX CONFIG_FILE SYSTEM_DIR",
      "Example:  novradex novradex.cnf c:\\pcb",
      "",
      "Customize LOKNOVR.EXE command",
      "Usage:    NOVRADEX CONFIG_FILE /REG",
      "Example:  novradex novradex.cnf /reg",
      "",
      "Local maintenance mode command",
      "Usage:    novradex /L",
      "",
  };
  for (const char* line : kLines) say(door, std::string(line) + "\n");
  say(door, "Pausing for 5 seconds (press any key)...");
  pauseForSysop(door, kUsagePauseTicks);
  say(door, "\n");
  endProgram(door);
}

void pauseForSysop(Door& door, std::uint32_t ticks) {
  door.sys.screen->flush();
  platform::Clock& clock = *door.sys.clock;
  std::uint32_t start = clock.ticks();
  for (;;) {
    if (door.sys.keyboard->poll() != platform::key::None) break;
    std::uint32_t now = clock.ticks();
    std::uint32_t passed = now >= start ? now - start : now + platform::kTicksPerDay - start;
    if (passed >= ticks) break;
    clock.idle(std::chrono::milliseconds(50));
  }
}

void startDoor(Door& door, const std::vector<std::string>& args) {
  platform::installSignalHandlers();

  setStartValues(door);
  std::string tail = commandTailOf(args);
  door.commandTail = upperCase(tail);

  openBuiltInTexts(storedBuiltInTexts(), door.texts);
  if (!door.texts.intact) endProgram(door);

  door.programDirectory = programDirectoryOf(door.sys.programPath);

  door.localMaintenance = hasSwitch(door.commandTail, "/L");
  if (door.localMaintenance) {
    setDisplayFacts(door);
    initSession(door);
  }

  std::vector<std::string> words = commandWords(tail);
  door.word1 = words[0];
  door.word2 = words[1];
  door.word3 = words[2];

  bool bad = false;
  door.configPath = configPathFor(door.word1, door.programDirectory);
  if (door.word1.empty() || !platform::fileExists(door.configPath)) {
    if (!door.word1.empty()) say(door, "\nERROR - " + door.configPath + " not found\n");
    bad = true;
  }

  if (hasSwitch(upperCase(door.word2), "/REG")) {
    door.personalise = true;
    setDisplayFacts(door);
    initSession(door);
  }

  std::string dir = door.word2;
  char sep = separatorFor(dir);
  if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/') && dir.size() > 1) dir.pop_back();
  if (dir.empty() || !platform::directoryExists(dir)) {
    if (!dir.empty()) say(door, "\nERROR - " + dir + " invalid location\n");
    bad = true;
  }
  if (!bad && !dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += sep;
  door.systemDirectory = dir;

  if (bad) showUsage(door);

  setDisplayFacts(door);
  initSession(door);
}

}  // namespace door

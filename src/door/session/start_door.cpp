#include "door/session/start_door.h"

#include <algorithm>
#include <chrono>

#include "door/session/builtin_texts.h"
#include "door/session/command_options.h"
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

// Every blank-separated word of the text.
std::vector<std::string> allWords(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t pos = text.find_first_not_of(' '); pos != std::string::npos;
       pos = text.find_first_not_of(' ', pos)) {
    std::size_t end = std::min(text.find(' ', pos), text.size());
    words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// The maintenance menu and the personalisation are the sysop's, on the
// sysop's terminal: without one they could only wait for keys that never
// come.
void requireTerminal(Door& door, const std::string& sw) {
  if (door.sysopTerminal) return;
  if (door.writeStderr) door.writeStderr("NOVRADEX " + sw + " needs a terminal\n");
  endProgram(door);
}

void setDisplayFacts(Door& door) {
  door.multitaskerPresent = 0;
  door.colourDisplay = door.sys.display.colour;
  door.statusAttr1 = door.colourDisplay ? 78 : 7;
  door.statusAttr2 = door.colourDisplay ? 30 : 112;
}
}  // namespace

namespace {
bool namesExistingPath(const std::string& arg) {
  return platform::fileExists(arg) || platform::directoryExists(arg);
}
}  // namespace

std::vector<TailWord> tailWords(const std::vector<std::string>& args) {
  std::vector<TailWord> words;
  for (const std::string& arg : args) {
    if (arg.find_first_not_of(' ') == std::string::npos) continue;
    if (namesExistingPath(arg)) {
      words.push_back({arg, arg});
      continue;
    }
    for (const std::string& w : allWords(arg)) words.push_back({w, arg});
  }
  return words;
}

std::string commandTailOf(const std::vector<TailWord>& words) {
  std::string tail;
  for (const TailWord& w : words) {
    if (namesExistingPath(w.argument)) continue;
    if (!tail.empty()) tail += ' ';
    tail += upperCase(w.text);
  }
  return tail;
}

bool isSwitchWord(const TailWord& word, std::string_view sw) {
  const std::string upper = upperCase(word.text);
  if (upper == sw) return true;
  if (upper.size() < sw.size() || upper.compare(upper.size() - sw.size(), sw.size(), sw) != 0) return false;
  return !namesExistingPath(word.argument);
}

bool hasSwitch(const std::vector<TailWord>& words, std::string_view sw) {
  for (const TailWord& w : words)
    if (isSwitchWord(w, sw)) return true;
  return false;
}

std::vector<std::string> commandWords(const std::vector<TailWord>& words) {
  std::vector<std::string> first;
  for (const TailWord& w : words) first.push_back(w.text);
  first.resize(3);
  return first;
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
  for (const std::string& line : usageLines()) say(door, line + "\n");
  say(door, "Pausing for 5 seconds (press any key)...");
  pauseForSysop(door, kUsagePauseTicks);
  say(door, "\n");
  endProgram(door);
}

void pauseForSysop(Door& door, std::uint32_t ticks) {
  door.sys.screen->flush();
  if (door.line) door.line->flushOutput();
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
  const CommandOptions options = parseCommandOptions(args);
  // Asked for by the sysop at a shell: at once, without the pause.
  if (options.help || options.version) {
    if (options.help) {
      for (const std::string& line : usageLines()) say(door, line + "\n");
    } else {
      say(door, versionText() + "\n");
    }
    endProgram(door);
  }
  const std::vector<TailWord> words = tailWords(options.args);
  door.commandTail = commandTailOf(words);

  openBuiltInTexts(storedBuiltInTexts(), door.texts);
  if (!door.texts.intact) endProgram(door);

  door.programDirectory = programDirectoryOf(door.sys.programPath);
  // Said in NOVRADEX.LOG at once, and to the sysop after the run.
  if (!door.localScreenError.empty())
    writeDoorLog(door, " " + logSafeText(door.localScreenError) + eventStamp(door));
  if (!options.error.empty()) {
    say(door, "\n" + options.error + "\n");
    showUsage(door);
  }

  door.localMaintenance = hasSwitch(words, "/L");
  if (door.localMaintenance) {
    requireTerminal(door, "/L");
    setDisplayFacts(door);
    initSession(door);
  }

  const std::vector<std::string> first = commandWords(words);
  door.word1 = first[0];
  door.word2 = first[1];
  door.word3 = options.node.empty() ? first[2] : options.node;
  door.freeNode = options.freeNode;

  bool bad = false;
  door.configPath = configPathFor(door.word1, door.programDirectory);
  if (door.word1.empty() || !platform::fileExists(door.configPath)) {
    if (!door.word1.empty()) say(door, "\nERROR - " + door.configPath + " not found\n");
    bad = true;
  }

  if (words.size() >= 2 && isSwitchWord(words[1], "/REG")) {
    door.personalise = true;
    requireTerminal(door, "/REG");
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

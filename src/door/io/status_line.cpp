#include "door/io/status_line.h"

#include <malloc.h>

#include <algorithm>

#include "door/session/door.h"
#include "door/session/minutes_left.h"
#include "door/session/text_fields.h"

namespace door {

namespace {

constexpr int kHelpColumn = 55;
constexpr int kDoorNameColumn = 53;
constexpr int kTimesColumn = 66;

std::string rightAligned(long value, std::size_t width) {
  std::string t = std::to_string(value);
  if (t.size() < width) t.insert(0, width - t.size(), ' ');
  return t;
}

std::string padded(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

std::string clockText(std::int32_t secondsSinceMidnight) {
  const std::int32_t t = ((secondsSinceMidnight % platform::kSecondsPerDay) + platform::kSecondsPerDay) %
                         platform::kSecondsPerDay;
  const auto two = [](std::int32_t v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
  return two(t / 3600) + ":" + two(t / 60 % 60);
}

bool shown(const Door& door) { return door.session.localDisplay || door.session.statusForced; }

std::string flagsText(const Door& door) {
  const CallerSession& s = door.session;
  std::string f;
  if (s.printerEcho) f += 'P';
  if (s.callerAlarm) f += 'A';
  if (s.pageBell) f += 'B';
  if (door.config.useFossil != 0) f += 'F';
  return f.empty() ? std::string(5, ' ') : "  (" + f + ")";
}

void drawRow1(Door& door, platform::TextScreen& screen, int row) {
  const CallerSession& s = door.session;
  const int width = std::max(1, s.nodeFieldWidth);
  if (s.node < 1)
    screen.write(row, 1, "  ", kStatusAttr);
  else
    screen.write(row, 1, padded(s.nodeText, static_cast<std::size_t>(width)), door.statusAttr1);
  screen.write(row, width + 1, padded(s.statusCallerText, 55), kStatusAttr);
  screen.write(row, kHelpColumn, "ALT-H=Help ", kStatusAttr);
}

void drawRow2(Door& door, platform::TextScreen& screen, int row) {
  CallerSession& s = door.session;
  switch (s.statusMode) {
    case 1:
      screen.write(row, 1, door.config.bbsType == bbs::PcBoard ? kKeyReminderPcBoard : kKeyReminderOther,
                   kStatusAttr);
      break;
    case 2:
      screen.write(row, 1, kChatNotice, kStatusBlinkAttr);
      s.statusMode = 0;
      break;
    default: {
      const char mode = !s.ansiCapable ? 'N' : s.graphics ? 'G' : 'A';
      screen.write(row, 1, std::string(1, mode) + " " + s.lastDateOn, kStatusAttr);
      screen.write(row, 13, s.securityText + "Times On=" + s.timesOnText + flagsText(door) + std::string(20, ' '),
                   kStatusAttr);
      break;
    }
  }
  std::string name = door.texts.doorName.substr(0, 8);
  name.resize(8, ' ');
  std::string version = door.texts.doorVersion.substr(0, 5);
  while (!version.empty() && version.back() == ' ') version.pop_back();
  screen.write(row, kDoorNameColumn, name + version, door.statusAttr2);
  screen.write(row, 65, " ", kStatusAttr);
}

}  // namespace

std::string statusSpeedText(const CallerSession& s, long lineBitsPerSecond) {
  if (numericValue(s.connectSpeed) > 0) return s.connectSpeed + (s.errorCorrected ? "E" : "");
  if (lineBitsPerSecond > 0) return std::to_string(lineBitsPerSecond);
  return "Remote";
}

std::string statusCallerText(const CallerSession& s, long lineBitsPerSecond) {
  const std::string speed = s.local ? std::string("(Local) ") : "(" + statusSpeedText(s, lineBitsPerSecond) + ") ";
  return (speed + s.fullName + " - " + s.location).substr(0, 51);
}

MemoryFigures currentMemoryFigures() {
  const struct mallinfo2 m = mallinfo2();
  const auto thousands = [](std::size_t bytes) { return static_cast<int>(std::min<std::size_t>(bytes / 1000, 999)); };
  return MemoryFigures{thousands(m.fordblks), thousands(m.uordblks)};
}

void drawStatusLine(Door& door) {
  if (shown(door)) {
    platform::TextScreen& screen = *door.sys.screen;
    const int row1 = door.statusRowTop, row2 = door.statusRowBottom;
    screen.clear(row1, 1, row1, screen.cols(), kStatusAttr);
    screen.clear(row2, 1, row2, screen.cols(), kStatusAttr);
    drawRow1(door, screen, row1);
    drawRow2(door, screen, row2);
  }
  updateStatusTimes(door);
}

void updateStatusTimes(Door& door) {
  CallerSession& s = door.session;
  if (shown(door)) {
    platform::TextScreen& screen = *door.sys.screen;
    const int row1 = door.statusRowTop, row2 = door.statusRowBottom;
    const MemoryFigures mem = currentMemoryFigures();
    screen.write(row1, kTimesColumn, rightAligned(mem.free, 3) + "K", door.statusAttr1);
    screen.write(row1, 70, rightAligned(s.minutesAllowed - s.minutesLeft, 4) + " " + s.startClock + " ",
                 kStatusAttr);
    screen.write(row1, 74, s.sysopFlag.empty() ? std::string(" ") : s.sysopFlag.substr(0, 1), kStatusBlinkAttr);
    screen.write(row2, kTimesColumn, rightAligned(mem.workspace, 3) + "K", door.statusAttr1);
    screen.write(row2, 70, rightAligned(s.minutesLeft, 4), kStatusAttr);
    screen.write(row2, 74, " " + clockText(door.sys.clock->timeOfDay()) + " ", kStatusAttr);
  }
  s.shownMinutes = s.minutesLeft;
  s.lineCount = 0;
  s.nonStop = false;
  door.statusRowTop = 24;
  door.statusRowBottom = 25;
}

}  // namespace door

#include "door/session/size_probe.h"

#include <string>
#include <vector>

#include "door/io/door_wait.h"
#include "door/session/door.h"
#include "door/session/session_end.h"
#include "platform/clock.h"

namespace door {

namespace {

constexpr std::uint32_t kAnswerTicks = 18;  // about a second, as the ANSI probe waits
// Bytes read while waiting at most: a caller who types a stream meanwhile
// cannot keep the door here.
constexpr int kMaxBytesRead = 4096;

std::uint32_t ticksSince(platform::Clock& clock, std::uint32_t start) {
  return (clock.ticks() + platform::kTicksPerDay - start) % platform::kTicksPerDay;
}

}  // namespace

std::optional<int> rowsFromReports(const CursorReport& before, const CursorReport& after) {
  if (after == before || after.row < 1) return std::nullopt;
  return after.row;
}

void probeScreenSize(Door& door) {
  CallerSession& s = door.session;
  if (s.local || !door.line || !s.ansiCapable || s.rowsByHand > 0) return;
  platform::CallerLine& line = *door.line;
  if (line.terminalRows() > 0) return;
  if (line.carrierLost()) carrierLost(door);
  line.flushInput();
  const std::string esc = door.ctl.esc;
  line.write(esc + "[6n" + esc + "[255;255H" + esc + "[6n");

  CursorReportParser parser;
  std::vector<CursorReport> reports;
  platform::Clock& clock = *door.sys.clock;
  const std::uint32_t start = clock.ticks();
  int read = 0;
  while (reports.size() < 2 && read < kMaxBytesRead && ticksSince(clock, start) < kAnswerTicks) {
    if (line.carrierLost()) carrierLost(door);
    if (!line.bytesWaiting()) {
      doorPoll(door, std::chrono::milliseconds(60));
      continue;
    }
    const int b = line.readByte();
    if (b < 0) continue;
    ++read;
    if (auto report = parser.feed(static_cast<std::uint8_t>(b))) reports.push_back(*report);
  }
  // Back where the cursor stood; with no answer at all, where a cleared
  // screen starts.
  if (reports.empty()) {
    line.write(esc + "[H");
  } else {
    line.write(esc + "[" + std::to_string(reports[0].row) + ";" + std::to_string(reports[0].col) + "H");
  }
  if (reports.size() == 2) {
    if (auto rows = rowsFromReports(reports[0], reports[1])) s.probedRows = *rows;
  }
}

}  // namespace door

#include "door/session/door_log.h"

#include "door/session/door.h"
#include "door/session/text_fields.h"
#include "platform/files.h"

namespace door {

std::string eventStamp(Door& door) {
  const platform::WallTime now = door.sys.clock->wallNow();
  const std::int32_t t = now.secondsSinceMidnight;
  return " (" + zeroPadded(now.date.month, 2) + "-" + zeroPadded(now.date.day, 2) + "-" +
         zeroPadded(now.date.year, 4) + " " + zeroPadded(t / 3600, 2) + ":" + zeroPadded(t / 60 % 60, 2) +
         ") " + door.session.nodeText;
}

std::string doorLogLine(std::string_view fullName, std::string_view eventText) {
  std::string line(fullName.substr(0, kDoorLogNameWidth));
  line.resize(kDoorLogNameWidth, ' ');
  line += eventText;
  line += "\r\n";
  return line;
}

void writeDoorLog(Door& door, std::string_view eventText) {
  // One write per line on an append-only descriptor: nodes sharing the log
  // never tear or lose each other's lines. Failure is ignored on purpose.
  platform::appendLine(door.programDirectory + "NOVRADEX.LOG", doorLogLine(door.session.fullName, eventText));
}

}  // namespace door

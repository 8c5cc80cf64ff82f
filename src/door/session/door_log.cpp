#include "door/session/door_log.h"

#include "door/io/outside_text.h"
#include "door/session/door.h"
#include "door/session/file_error.h"
#include "door/session/text_fields.h"
#include "platform/log_append.h"

namespace door {

std::string eventStamp(Door& door) {
  const platform::WallTime now = door.sys.clock->wallNow();
  const std::int32_t t = now.secondsSinceMidnight;
  return " (" + zeroPadded(now.date.month, 2) + "-" + zeroPadded(now.date.day, 2) + "-" +
         zeroPadded(now.date.year, 4) + " " + zeroPadded(t / 3600, 2) + ":" + zeroPadded(t / 60 % 60, 2) +
         ") " + door.session.nodeText;
}

std::string onOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n')
      c = ' ';
    else if (isControlByte(static_cast<unsigned char>(c)))
      c = '?';
  }
  return line;
}

std::string doorLogLine(std::string_view fullName, std::string_view eventText) {
  std::string line = onOneLine(fullName.substr(0, kDoorLogNameWidth));
  line.resize(kDoorLogNameWidth, ' ');
  line += onOneLine(eventText);
  line += "\r\n";
  return line;
}

void writeDoorLog(Door& door, std::string_view eventText) {
  const std::string path = door.programDirectory + "NOVRADEX.LOG";
  reportLogWrite(door, path, platform::appendWholeLine(path, doorLogLine(door.session.fullName, eventText)));
}

}  // namespace door

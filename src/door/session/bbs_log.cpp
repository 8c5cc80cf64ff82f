#include "door/session/bbs_log.h"

#include "door/session/door.h"
#include "door/session/door_log.h"
#include "door/session/file_error.h"
#include "platform/log_append.h"
#include "platform/printer.h"

namespace door {

std::string bbsLogLine(int bbsType, std::string_view text) {
  if (bbsType != bbs::PcBoard && bbsType != bbs::Wildcat) return {};
  std::string line(6, ' ');
  if (bbsType == bbs::Wildcat) line += "* ";
  line += onOneLine(text);
  if (bbsType == bbs::PcBoard) line.resize(kCallerLogTextWidth, ' ');
  return line;
}

void writeBbsLog(Door& door, std::string_view text) {
  const int type = door.config.bbsType;
  CallerSession& s = door.session;
  if (type != bbs::PcBoard && type != bbs::Wildcat) return;
  if (s.testMode) return;

  // Without a log line the printer gets the bare text, on one line all the same.
  std::string printed = onOneLine(text);
  platform::AppendResult logged;
  if (!s.noCallerLog) {
    if (s.bbsLogPath.empty()) return;
    const std::string line = bbsLogLine(type, text);
    logged = platform::appendWholeLine(s.bbsLogPath, line + "\r\n");
    if (logged.openError != 0) return;
    printed = line;
  }
  if (type == bbs::PcBoard && s.printerEcho && door.sys.printer != nullptr &&
      door.sys.printer->ready(s.printerPort)) {
    door.sys.printer->print(s.printerPort, printed + "\r\n");
  }
  reportLogWrite(door, s.bbsLogPath, logged);
}

}  // namespace door

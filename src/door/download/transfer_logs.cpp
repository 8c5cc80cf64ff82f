/*
 * Turns the outcome of one transfer into log lines and writes those the session calls for.
 * logTransfer drives it: it picks the lines by BBS type and success, has the text builders make
 * them from one TransferRecord, and hands each to its writer. The builders work from their
 * arguments alone and touch no file.
 */
#include "door/download/transfer_logs.h"

#include "door/session/door.h"
#include "door/session/door_log.h"
#include "door/session/file_error.h"
#include "door/session/session_end.h"
#include "door/session/text_fields.h"
#include "platform/log_append.h"

namespace door {

namespace {

constexpr std::size_t kFileColumns = 12;

std::string dateText(const platform::CalendarDate& d) {
  return zeroPadded(d.month, 2) + "-" + zeroPadded(d.day, 2) + "-" + zeroPadded(d.year, 4);
}

// The hour wraps at 24 and seconds are dropped: 90061 gives "01:01".
std::string timeText(std::int32_t t) { return zeroPadded(t / 3600 % 24, 2) + ":" + zeroPadded(t / 60 % 60, 2); }

}  // namespace

std::string pcboardDownloadRecord(const std::string& fullName, const platform::WallTime& when,
                                  const TransferRecord& r) {
  // The CR LF is joined on after onOneLine has run, so the record keeps its own line end.
  return onOneLine("(D)," + fullName + "," + dateText(when.date) + "," + timeText(when.secondsSinceMidnight) + "," +
                   r.file + "," + r.protocol + "," + r.result.errors + "," + r.result.cps) +
         "\r\n";
}

std::string bbsLogText(int bbsType, const TransferRecord& r) {
  if (bbsType == bbs::PcBoard) {
    std::string t = "(D) " + r.file + r.result.callerVerb + r.protocol + "  T/E=" + r.result.errors;
    if (r.result.success) t += "  CPS=" + r.result.cps;
    return t;
  }
  if (bbsType == bbs::Wildcat) {
    if (r.result.success)
      return "File [" + r.file + "] downloaded from (NOVRADEX) via (" + r.protocol + ") (CPS = " + r.result.cps + ")";
    return "Download cancelled by caller for file: " + r.file;
  }
  return {};
}

std::string doorLogText(const TransferRecord& r) {
  std::string file = r.file;
  // Pads only; a name longer than 12 characters is kept whole.
  if (file.size() < kFileColumns) file.resize(kFileColumns, ' ');
  return r.result.doorVerb + file;
}

void logTransfer(Door& door, const TransferRecord& r) {
  const CallerSession& s = door.session;
  if (s.testMode) return;
  const int type = door.config.bbsType;
  if (type == bbs::PcBoard && r.result.success && !s.downloadLogPath.empty()) {
    const std::string record = pcboardDownloadRecord(s.fullName, door.sys.clock->wallNow(), r);
    reportLogWrite(door, s.downloadLogPath,
                   platform::appendWholeLine(s.downloadLogPath, record, platform::WhenMissing::kSkip));
  }
  // For the other types bbsLogText returns an empty string, so this test keeps a blank entry out
  // of the log.
  if (type == bbs::PcBoard || type == bbs::Wildcat) writeBbsLog(door, bbsLogText(type, r));
  writeDoorLog(door, doorLogText(r) + eventStamp(door));
}

}  // namespace door

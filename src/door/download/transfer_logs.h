// The lines a finished transfer leaves: PCBoard's download file, the BBS's
// caller or activity log, and NOVRADEX.LOG.
#pragma once

#include <string>

#include "door/download/dsz_log.h"
#include "platform/clock.h"

namespace door {

struct Door;

// What the log lines name: the file sent, the protocol letter, the result.
struct TransferRecord {
  std::string file;
  std::string protocol;
  TransferResult result;
};

// "(D)," + name + "," + MM-DD-YYYY + "," + HH:MM + "," + file + "," +
// protocol + "," + errors + "," + cps + CR LF.
std::string pcboardDownloadRecord(const std::string& fullName, const platform::WallTime& when,
                                  const TransferRecord& record);
// The caller-log text for PCBoard (type 1) or the activity-log text for
// Wildcat (type 4); empty for the other types.
std::string bbsLogText(int bbsType, const TransferRecord& record);
// The verb and the file name in 12 columns; eventStamp() follows it.
std::string doorLogText(const TransferRecord& record);

// Writes the lines for one transfer with a result (DSZLOG in use): the
// download record (PCBoard, success; the file must already exist), the BBS
// log and NOVRADEX.LOG. Nothing in the local test mode.
void logTransfer(Door& door, const TransferRecord& record);

}  // namespace door

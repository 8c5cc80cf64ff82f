/*
 * Claims the call's work directory, either for the session's own node or by trying node numbers
 * upward, and reports a refusal without ending the call.
 */
#include "door/session/call_work_area.h"

#include "door/session/door.h"
#include "door/session/door_log.h"
#include "door/session/file_error.h"
#include "door/session/session_fields.h"

namespace door {

namespace {

constexpr int kHighestFreeNode = 999;

void reportRefusal(Door& door, const std::string& refusal) {
  const std::string message = logSafeText("Work directory refused: " + refusal);
  writeDoorLog(door, " " + message + eventStamp(door));
  showLocalMessage(door, message);
}

}  // namespace

std::vector<std::string> workAreaLevels(int node) { return {"WORK", "NODE" + std::to_string(node < 1 ? 0 : node)}; }

void openCallWorkArea(Door& door) {
  if (door.workArea.isOpen()) return;
  CallerSession& s = door.session;
  std::string refusal;
  int error = 0;
  if (door.freeNode && !s.testMode) {
    for (int node = 1; node <= kHighestFreeNode; ++node) {
      error = door.workArea.open(door.programDirectory, workAreaLevels(node), refusal, true);
      // Only a sharing violation moves the search on: with nodes 1 and 2 held, the session becomes
      // node 3.
      if (error == platform::fileerr::kSharingViolation) continue;
      // Also reached when the open failed for another reason, so the session then still takes this
      // node number.
      s.node = static_cast<std::int16_t>(node);
      deriveNodeFields(s);
      break;
    }
  } else {
    error = door.workArea.open(door.programDirectory, workAreaLevels(s.node), refusal);
  }
  // A failure without a refusal text is not reported here.
  if (error != platform::fileerr::kOk && !refusal.empty()) reportRefusal(door, refusal);
}

}  // namespace door

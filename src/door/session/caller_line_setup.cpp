#include "door/session/caller_line_setup.h"

#include "door/session/door.h"
#include "door/session/start_door.h"
#include "platform/line_choice.h"

namespace door {

void openCallerLine(Door& door) {
  platform::LineRequest request =
      platform::lineRequestFor(*door.sys.env, door.session.portNumber, door.flowControlMode);
  platform::LineOpenResult r = door.sys.lines->open(request);
  if (!r.line || r.answer != platform::kLineReady) showUsage(door);
  door.line = std::move(r.line);
  if (door.line->carrierLost()) {
    door.line->close();
    showUsage(door);
  }
  if (door.line->pollFd() >= 0) door.sys.clock->watch(door.line->pollFd());
}

}  // namespace door

// The door's whole run state: the platform it talks to, the configuration
// and the session record, passed explicitly to every operation.
#pragma once

#include "door/session/caller_session.h"
#include "door/session/door_config.h"
#include "platform/platform.h"

namespace door {

struct Door {
  explicit Door(platform::Platform& p) : sys(p) {}
  platform::Platform& sys;
  DoorConfig config;
  CallerSession session;
};

}  // namespace door

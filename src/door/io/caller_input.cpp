#include "door/io/caller_input.h"

#include "door/session/door.h"

namespace door {

namespace {

// Line bytes looked at in one call at most.
constexpr int kMaxBytesPerRead = 64;

bool waitOver(Door& door, const CallerKeyReader& r) {
  const std::uint32_t now = door.sys.clock->ticks();
  // The tick count wraps at midnight.
  const std::uint32_t waited = (now + platform::kTicksPerDay - r.lastByteTicks) % platform::kTicksPerDay;
  return waited >= CallerKeyParser::kWaitTicks;
}

}  // namespace

int readCallerKey(Door& door, platform::CallerLine& line) {
  CallerKeyReader& r = door.callerKeys;
  if (r.waitingKey != 0) {
    const int k = r.waitingKey;
    r.waitingKey = 0;
    return k;
  }
  // What was held has waited long enough: it ends before newer bytes, which
  // belong to the next key.
  if (r.parser.holding() && waitOver(door, r)) {
    const CallerKeys keys = r.parser.expire();
    r.waitingKey = keys.second;
    return keys.first;
  }
  for (int n = 0; n < kMaxBytesPerRead && line.bytesWaiting(); ++n) {
    const int b = line.readByte();
    if (b < 0) break;
    r.lastByteTicks = door.sys.clock->ticks();
    const CallerKeys keys = r.parser.feed(static_cast<std::uint8_t>(b));
    if (keys.first != 0) {
      r.waitingKey = keys.second;
      return keys.first;
    }
  }
  return 0;
}

void flushCallerInput(Door& door, platform::CallerLine& line) {
  line.flushInput();
  door.callerKeys.waitingKey = 0;
}

}  // namespace door

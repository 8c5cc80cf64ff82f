#include "door/io/io_test_rig.h"

#include <memory>

namespace door::testing {

std::int64_t TimedLine::nowMillis() const {
  return static_cast<platform::VirtualClock&>(clock_).elapsedMillis();
}

bool TimedLine::bytesWaiting() {
  if (typeEvery.count() > 0 && !typedWaiting_) {
    if (nextTypeAt_ < 0) nextTypeAt_ = nowMillis() + typeEvery.count();
    if (nowMillis() >= nextTypeAt_) {
      typedWaiting_ = true;
      nextTypeAt_ += typeEvery.count();
    }
  }
  return typedWaiting_ || caller_.bytesWaiting();
}

int TimedLine::readByte() {
  if (!typedWaiting_) bytesWaiting();
  if (typedWaiting_) {
    typedWaiting_ = false;
    return static_cast<unsigned char>(typing[typed_++ % typing.size()]);
  }
  return caller_.readByte();
}

void TimedLine::write(std::string_view bytes) {
  writes.push_back({nowMillis(), std::string(bytes)});
  caller_.write(bytes);
}

IoRig::IoRig(bool local) : door(sys), s(door.session) {
  sys.clock = &clock;
  sys.screen = &screen;
  sys.keyboard = &keys;
  sys.process = &process;

  s.local = local;
  if (!local) {
    platform::FakeLineOpener opener(&caller);
    door.line = opener.open(platform::LineRequest{}).line;
  }
  s.minutesAllowed = 60;
  s.startTime = kStart;
  s.endTime = kStart + 60 * 60;
  door.config.idleMinutes = 3;
  door.config.bbsType = 3;
  door.texts.closingNotice = kClosingNotice;
  s.bbsLogPath = dir.file("CALLER.LOG");
  door.programDirectory = dir.path() + "/";  // NOVRADEX.LOG stays in the rig's directory
}

TimedLine& IoRig::useTimedLine() {
  auto timed = std::make_unique<TimedLine>(caller, clock);
  TimedLine& ref = *timed;
  door.line = std::move(timed);
  return ref;
}

int IoRig::run(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ExitRequested& e) {
    return e.code;
  }
  return -1;
}

}  // namespace door::testing

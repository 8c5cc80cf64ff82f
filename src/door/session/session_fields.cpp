#include "door/session/session_fields.h"

#include "door/io/outside_text.h"
#include "door/io/status_line.h"
#include "door/session/door.h"
#include "door/session/text_fields.h"

namespace door {

int cpsForSpeed(const std::string& connectSpeed) {
  switch (numericValue(connectSpeed)) {
    case 300: return 25;
    case 1200: return 110;
    case 2400: return 230;
    case 4800: return 470;
    case 9600: return 950;
    default: return 1600;
  }
}

std::string shortDateText(int year, int month, int day) {
  return "(" + zeroPadded(month, 2) + "-" + zeroPadded(day, 2) + "-" + zeroPadded(year % 100, 2) + ")";
}

namespace {
void portTexts(Door& door) {
  CallerSession& s = door.session;
  s.portNumber = s.comPort;
  if (s.local || s.comPort <= 0) {
    s.baseText.clear();
    s.irqText.clear();
  } else if (s.comPort == 1) {
    s.baseText = "03F8";
    s.irqText = "4";
  } else if (s.comPort == 2) {
    s.baseText = "02F8";
    s.irqText = "3";
  } else if (s.comPort <= 8) {
    auto i = static_cast<std::size_t>(s.comPort - 3);
    s.baseText = door.config.comBase[i];
    s.irqText = std::to_string(door.config.comIrq[i]);
  } else {
    s.baseText.clear();
    s.irqText.clear();
  }
}
}  // namespace

void deriveNodeFields(CallerSession& s) {
  s.nodeText = s.node >= 1 ? std::to_string(s.node) : std::string();
  s.nodeFieldWidth = s.node >= 100 ? 3 : 2;
}

void deriveSessionFields(Door& door) {
  CallerSession& s = door.session;
  platform::Clock& clock = *door.sys.clock;
  s.startTime = clock.timeOfDay();
  s.startClock = zeroPadded(s.startTime / 3600, 2) + ":" + zeroPadded(s.startTime / 60 % 60, 2);

  if (s.testMode) {
    s.fullName = "SYSOP";
    s.firstName = "Sysop";
    s.location = "Maintenance mode";
    s.minutesAllowed = 90;
    door.config.downloadSecurity = 0;
  }

  deriveNodeFields(s);
  s.fullName = trimBlanks(s.fullName);
  // The first name stands in many of the caller's lines; a drop file is
  // outside input, so its control bytes become stand-ins once, here.
  s.firstName = outsideText(s.firstName);
  s.location = trimBlanks(s.location);

  if (s.lastDateOn.empty()) {
    platform::CalendarDate d = clock.date();
    s.lastDateOn = shortDateText(d.year, d.month, d.day);
  }

  if (s.local) {
    s.comPort = 0;
    s.connectSpeed = "9600";
    s.errorCorrected = true;
  }
  s.cpsEstimate = static_cast<std::int16_t>(cpsForSpeed(s.connectSpeed));

  s.statusCallerText = statusCallerText(s, 0);  // the line's speed joins it once the line is open
  s.timesOnText = s.timesOn >= 1 ? std::to_string(s.timesOn) : std::string("N/A");
  bool showConference = door.config.bbsType == bbs::PcBoard && !s.testMode;
  s.securityText = std::string("  Sec") +
                   (showConference ? "(" + std::to_string(s.conference) + ")=" : std::string("=")) +
                   (s.securityLevel >= 1 ? std::to_string(s.securityLevel) + "  " : std::string("N/A  "));
  portTexts(door);
}

}  // namespace door

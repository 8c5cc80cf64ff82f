#include "door/io/macros.h"

#include <functional>
#include <string_view>

#include "common/date_text.h"
#include "door/io/output_channel.h"
#include "door/io/outside_text.h"
#include "door/session/door.h"

namespace door {

namespace {

constexpr std::size_t kNameWidth = 12;  // a DOS file name, 8.3
constexpr std::size_t kFastSearchWidth = 3;

// Replaces every `macro` in `text` by what `value` gives; `value` is asked
// once per occurrence.
void replaceAll(std::string& text, std::string_view macro, const std::function<std::string()>& value) {
  std::size_t at = text.find(macro);
  while (at != std::string::npos) {
    const std::string v = value();
    text.replace(at, macro.size(), v);
    at = text.find(macro, at + v.size());
  }
}

}  // namespace

std::string padTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void expandMacros(Door& door) {
  CallerSession& s = door.session;
  std::string& t = s.lineText;
  if (t.find('@') == std::string::npos) return;
  platform::Clock& clock = *door.sys.clock;

  const auto sysDate = [&] { return common::dateMMDDYYYY(clock.date()); };
  const auto sysTime = [&] { return common::timeHHMM(clock.timeOfDay()); };
  const auto minutes = [&] { return std::to_string(s.minutesLeft); };

  // Names found on disk and the configuration's fast search are outside
  // text, also inside the sysop's own screens.
  replaceAll(t, "@FILENAME@", [&] { return padTo(outsideText(door.listFileName), kNameWidth); });
  replaceAll(t, "@FILEDATE@", [&] { return door.listDateText; });
  replaceAll(t, "@ZIPNAME@", [&] {
    return padTo(door.config.downloadEnabled == 0 ? std::string("Unavailable") : outsideText(door.listArchiveName),
                 kNameWidth);
  });
  replaceAll(t, "@FIRST@", [&] { return s.firstName; });
  replaceAll(t, "@SYSDATE@", sysDate);
  replaceAll(t, "@SYSTIME@", sysTime);
  replaceAll(t, "@TIMELEFT@", minutes);
  replaceAll(t, "@DATE@", sysDate);
  replaceAll(t, "@TIME@", sysTime);
  replaceAll(t, "@LEFT@", minutes);
  replaceAll(t, "@F@", [&] {
    return padTo(door.config.fastSearch.empty() ? std::string("N/A") : outsideText(door.config.fastSearch),
                 kFastSearchWidth);
  });

  replaceAll(t, "@CLS@", [&] {
    clearScreen(door);
    return std::string();
  });
}

}  // namespace door

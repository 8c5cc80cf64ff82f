#include "door/maintenance/maintenance_input.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace door::maintenance {

namespace {
// While the keyboard holds half a key (a lone Esc): short enough for the
// decoder to tell the Esc key in time, as no more bytes may come to wake
// the wait.
constexpr std::chrono::milliseconds kHalfAKeyWait{20};
// With nothing on the screen that changes by itself a wait ends only with a
// key or a signal (both wake the clock); this bounds it all the same.
constexpr std::chrono::milliseconds kLongestWait{60'000};

std::string twoDigits(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

bool specialKey(int k) { return k < 0; }
}  // namespace

const char* onOff(bool on) { return on ? "ON " : "OFF"; }

void MaintenanceInput::quit() {
  if (io_.quit) io_.quit();
  std::abort();  // quit() does not come back
}

void MaintenanceInput::forgetIndicators() {
  shownCaps_ = -1;
  shownNum_ = -1;
  shownTime_.clear();
  shownDate_.clear();
}

void MaintenanceInput::updateIndicators() {
  platform::TextScreen& s = io_.screen;
  const int caps = io_.keyboard.capsLock() ? 1 : 0;
  if (caps != shownCaps_) {
    s.write(IndicatorColumns::row, IndicatorColumns::capsLock, onOff(caps != 0), indicatorAttr_);
    shownCaps_ = caps;
  }
  const int num = io_.keyboard.numLock() ? 1 : 0;
  if (num != shownNum_) {
    s.write(IndicatorColumns::row, IndicatorColumns::numLock, onOff(num != 0), indicatorAttr_);
    shownNum_ = num;
  }
  const platform::WallTime now = io_.clock.wallNow();
  const std::int32_t t = now.secondsSinceMidnight;
  std::string time = twoDigits(t / 3600) + ":" + twoDigits(t / 60 % 60) + ":" + twoDigits(t % 60);
  if (time != shownTime_) {
    s.write(IndicatorColumns::row, IndicatorColumns::time, time, indicatorAttr_);
    shownTime_ = time;
  }
  const platform::CalendarDate& d = now.date;
  std::string date = twoDigits(d.month) + "-" + twoDigits(d.day) + "-" + std::to_string(d.year);
  if (date != shownDate_) {
    s.write(IndicatorColumns::row, IndicatorColumns::date, date, indicatorAttr_);
    shownDate_ = date;
  }
}

std::chrono::milliseconds MaintenanceInput::nextLook(bool indicators) {
  if (io_.keyboard.holding()) return kHalfAKeyWait;
  if (!indicators) return kLongestWait;
  // The time (and at midnight the date) changes with the wall clock's next
  // second. The lock states are read again at every look; a keyboard shows
  // them change only with a key, which wakes the wait anyway (a terminal
  // shows them not at all).
  return std::chrono::milliseconds(1000 - std::clamp(io_.clock.wallNow().millis, 0, 999));
}

int MaintenanceInput::waitKey(bool indicators) {
  for (;;) {
    if (indicators) updateIndicators();
    if (int k = io_.keyboard.poll(); k != platform::key::None) return k;
    if (io_.stop && io_.stop()) quit();
    io_.screen.flush();
    io_.clock.idle(nextLook(indicators));
  }
}

void MaintenanceInput::showInsert(bool on, const FieldSpec& field) {
  io_.screen.setCursorTall(on);
  if (field.indicators) io_.screen.write(IndicatorColumns::row, IndicatorColumns::insert, onOff(on), indicatorAttr_);
}

FieldResult MaintenanceInput::editField(std::string value, const FieldSpec& field) {
  namespace key = platform::key;
  platform::TextScreen& s = io_.screen;
  if (value.empty()) value = " ";
  const int width = static_cast<int>(value.size());
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  const char low = field.digitsOnly ? '0' : ' ';
  const int high = field.digitsOnly ? '9' : 255;

  bool insert = false;
  bool typed = false;
  int pos = 0;
  s.showCursor(true);
  showInsert(insert, field);
  int ended = 0;
  while (ended == 0) {
    s.write(field.row, field.col, value, field.attrEditing);
    s.setCursor(field.row, field.col + pos);
    const int k = waitKey(field.indicators);
    switch (k) {
      case key::Ins:
        insert = !insert;
        showInsert(insert, field);
        break;
      case key::Backspace:
        if (pos > 0) {
          --pos;
          value.erase(at(pos), 1);
          value.push_back(' ');
          typed = true;
        }
        break;
      case key::Del:
        typed = typed || value.find_first_not_of(' ', at(pos)) != std::string::npos;
        value.erase(at(pos), 1);
        value.push_back(' ');
        break;
      case key::Left:
        pos = std::max(0, pos - 1);
        break;
      case key::Right:
        pos = std::min(width - 1, pos + 1);
        break;
      case key::Home:
        pos = 0;
        break;
      case key::End: {
        const auto last = value.find_last_not_of(' ');
        pos = last == std::string::npos ? 0 : std::min(width - 1, static_cast<int>(last) + 1);
        break;
      }
      case key::Up:
      case key::Down:
      case key::PgUp:
      case key::PgDn:
      case key::Enter:
      case key::Esc:
        ended = k;
        break;
      case key::F1:
        if (field.helpAllowed) ended = k;
        break;
      default: {
        if (specialKey(k) || k < static_cast<unsigned char>(low) || k > high) {
          s.bell();
          break;
        }
        char c = static_cast<char>(k);
        if (field.upperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (insert) {
          value.insert(at(pos), 1, c);
          value.resize(at(width));
        } else {
          value[at(pos)] = c;
        }
        pos = std::min(width - 1, pos + 1);
        typed = true;
        break;
      }
    }
  }
  s.setCursorTall(false);
  s.write(field.row, field.col, value, field.attrAfter);
  FieldResult r;
  r.value = common::trimBlanks(value);
  r.length = static_cast<int>(r.value.size());
  r.key = ended;
  r.typed = typed;
  return r;
}

}  // namespace door::maintenance

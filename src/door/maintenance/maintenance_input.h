// The keyboard side of the maintenance screens: waiting for a key (with the
// editor's status indicators kept current meanwhile) and the one-line field
// editor that every maintenance prompt and form uses.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "common/edit_field.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace door::maintenance {

struct MaintenanceIo {
  platform::TextScreen& screen;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  common::StopTest stop;      // true ends the wait (termination, hang-up, a test out of keys)
  std::function<void()> quit; // ends the program; does not come back
};

// Where the editor's status line shows its indicators (row 25).
struct IndicatorColumns {
  static constexpr int row = 25;
  static constexpr int insert = 10;
  static constexpr int numLock = 21;
  static constexpr int capsLock = 33;
  static constexpr int time = 55;
  static constexpr int date = 67;
};

struct FieldSpec {
  int row = 1;
  int col = 1;
  bool digitsOnly = false;
  bool upperCase = false;
  std::uint8_t attrEditing = 7;
  std::uint8_t attrAfter = 7;
  bool indicators = false;  // keep the status indicators current while waiting
  bool helpAllowed = false; // F1 ends the editing
};

struct FieldResult {
  std::string value;  // trimmed at both ends
  int length = 0;
  int key = 0;        // the key that ended the editing
  // A character was typed or deleted: the sysop changed the field, even if
  // it ends showing the text it started with.
  bool typed = false;
};

class MaintenanceInput {
 public:
  explicit MaintenanceInput(MaintenanceIo io) : io_(std::move(io)) {}

  platform::TextScreen& screen() { return io_.screen; }
  platform::Clock& clock() { return io_.clock; }
  // Ends the program (the stop test fired, or the sysop quit).
  [[noreturn]] void quit();

  // The next key; the screen is shown before every wait. The wait sleeps
  // until a key arrives or, with the indicators on, the clock's next second.
  int waitKey(bool indicators = false);
  // The indicators are rewritten at the next wait (a new status line).
  void forgetIndicators();
  void setIndicatorAttr(std::uint8_t attr) { indicatorAttr_ = attr; }

  // Edits `value` in place; its length on entry is the field width.
  FieldResult editField(std::string value, const FieldSpec& field);

 private:
  void updateIndicators();
  // How long the next wait may sleep before something on the screen is due.
  std::chrono::milliseconds nextLook(bool indicators);
  void showInsert(bool on, const FieldSpec& field);

  MaintenanceIo io_;
  std::uint8_t indicatorAttr_ = 31;
  int shownCaps_ = -1;
  int shownNum_ = -1;
  std::string shownTime_;
  std::string shownDate_;
};

// "ON " or "OFF".
const char* onOff(bool on);

}  // namespace door::maintenance

// Turns the bytes a terminal sends for key presses into BIOS key codes
// (see keyboard.h): xterm, the Linux console and tmux. Any bytes are
// survivable: an unknown or broken sequence is dropped whole, never handed
// out as keys, and a sequence may arrive split over several reads. ESC and
// a printable byte together are Alt-H when the byte is h or H (and Alt
// keys are wanted), else the Esc key and then that byte's key: tmux and
// many terminals send Esc pressed just before a key as the two together.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

class KeyDecoder {
 public:
  // An Esc with nothing after it for this long is the Esc key; a sequence
  // left unfinished for this long is dropped.
  static constexpr std::int64_t kEscTimeoutMs = 50;

  // Bytes read from the terminal at `nowMs` (any monotonic millisecond count).
  void feed(std::string_view bytes, std::int64_t nowMs);
  // The next key, 0 when none is complete yet.
  int next(std::int64_t nowMs);
  // Keys decoded and not yet taken.
  bool hasKey() const { return !keys_.empty(); }
  // Bytes held back as the possible start of a sequence or character.
  bool holding() const { return !held_.empty(); }
  // Whether ESC h is Alt-H (the default) or the Esc key and then h, for
  // bytes fed from now on.
  void setAltKeys(bool on) { altKeys_ = on; }

 private:
  void decode(bool timedOut);
  std::string held_;
  std::deque<int> keys_;
  std::int64_t lastByteAt_ = 0;
  bool afterCr_ = false;
  bool altKeys_ = true;
};

}  // namespace platform

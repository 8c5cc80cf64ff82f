// Keys as callers' terminals send them. Backspace arrives as DEL (127)
// from most of them and as BS from the rest; cursor, editing and function
// keys arrive as escape sequences (ESC [ A, ESC [ 3 ~, ESC [ 1 ; 5 C,
// ESC O P, ESC [ [ A). Each sequence is taken whole and becomes the BIOS
// code the same key has on the sysop's keyboard (platform/keyboard.h), so
// that no part of it is ever typed into an input. ESC followed by any other
// byte is the Esc key and then that byte's own key: no caller input has a
// use for Alt, and a caller who presses Esc and then a key at once (or
// whose host or terminal joins the two) must not lose the key. On a UTF-8
// line a character becomes its CP437 byte as one key. A sequence may arrive
// split over several reads; any bytes are survivable and none grows memory.
#pragma once

#include <cstdint>

namespace door {

// A complete sequence that names no key the door knows (a modified key
// the table lacks, the rest of an overlong sequence, a UTF-8 character
// with no CP437 glyph): a key that types nothing.
inline constexpr int kOtherCallerKey = -1000;

// Up to two keys finished by one byte: ESC followed by a byte that does not
// begin a sequence is the Esc key and then that byte's own key; ESC [ or
// ESC O followed by a byte that cannot continue a sequence is the [ or O
// key and then that byte's (the Esc, which no input uses, is left out).
struct CallerKeys {
  int first = 0;   // 0: none
  int second = 0;  // 0: none
};

class CallerKeyParser {
 public:
  // An ESC (or a begun sequence) with nothing after it for this many PC
  // clock ticks (about 0.44 s) is taken as it stands: see expire().
  static constexpr std::uint32_t kWaitTicks = 8;
  // Bytes of one sequence kept apart; the rest of a longer one is skipped
  // up to its final byte.
  static constexpr int kMaxSequence = 16;

  CallerKeys feed(std::uint8_t b);
  // The wait is over: a lone ESC is the Esc key, ESC [ or ESC O alone the
  // Esc key and the [ or O key, any other begun sequence (a UTF-8
  // character cut short too) one other key; none when nothing was held.
  CallerKeys expire();
  // Part of a sequence is held back, waiting for the rest.
  bool holding() const { return state_ != State::kGround; }
  void reset() { state_ = State::kGround; }
  // Bytes 128..255 are UTF-8 (a line with --charset=utf8), not CP437.
  void setUtf8(bool on) { utf8_ = on; }

  enum class State : std::uint8_t { kGround, kEscape, kCsi, kCsiBracket, kSs3, kSkip, kUtf8 };
  enum class Action : std::uint8_t {
    kKey,         // the byte is the key
    kErase,       // DEL: the Backspace key
    kEscape,      // a sequence begins
    kIntroduce,   // [ or O after ESC
    kParameter,   // a parameter or intermediate byte
    kFinal,       // the sequence's last byte: look the key up
    kEscAndByte,  // ESC was alone: the Esc key, then the byte afresh
    kUtf8Lead,    // a UTF-8 character begins
    kUtf8Next,    // one of its continuation bytes
    kAbandon,     // the sequence broke off: dropped, the byte afresh
    kIgnore,      // nothing to do (DEL inside a sequence)
  };

 private:
  CallerKeys finish(std::uint8_t final);
  int utf8Key() const;
  State state_ = State::kGround;
  bool utf8_ = false;
  State introducer_ = State::kGround;  // kCsi, kCsiBracket or kSs3: how the final byte is read
  int length_ = 0;       // bytes of the sequence after ESC
  int firstNumber_ = 0;  // the first parameter, capped
  bool numberDone_ = false;
  bool plainParameters_ = true;  // digits and ; only, no private marker or intermediate
  char32_t utf8Code_ = 0;  // the character's bits so far
  int utf8Left_ = 0;       // continuation bytes still to come
  int utf8Length_ = 0;     // bytes of the whole character
};

// The door's reading of caller keys from one call to the next: the parser,
// the second key of a byte (or a wait) that finished two, and when the last
// byte came.
struct CallerKeyReader {
  CallerKeyParser parser;
  int waitingKey = 0;
  std::uint32_t lastByteTicks = 0;
};

}  // namespace door

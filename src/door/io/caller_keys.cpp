#include "door/io/caller_keys.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace door {

namespace {

using State = CallerKeyParser::State;
using Action = CallerKeyParser::Action;

namespace key = platform::key;
// The BIOS codes of F11 and F12, which keyboard.h does not need.
constexpr int kF11 = -133, kF12 = -134;

constexpr std::uint8_t kEsc = 0x1b, kDel = 0x7f;
constexpr int kNumberCap = 1000;  // parameters above this name no key

// The first rule whose range holds the byte applies; each list ends with
// a rule for every byte.
struct Rule {
  std::uint8_t from, to;
  Action action;
  State next;
};

constexpr Rule kGroundRules[] = {
    {kEsc, kEsc, Action::kEscape, State::kEscape},
    {kDel, kDel, Action::kErase, State::kGround},
    {0x00, 0xff, Action::kKey, State::kGround},
};
// On a UTF-8 line: a lead byte begins a character; a byte that can neither
// begin nor continue one (a stray continuation byte, C0, C1, F5..FF) is
// dropped, so that a broken character never becomes keys.
constexpr Rule kGroundUtf8Rules[] = {
    {kEsc, kEsc, Action::kEscape, State::kEscape},
    {kDel, kDel, Action::kErase, State::kGround},
    {0xc2, 0xf4, Action::kUtf8Lead, State::kUtf8},
    {0x80, 0xff, Action::kIgnore, State::kGround},
    {0x00, 0xff, Action::kKey, State::kGround},
};
constexpr Rule kEscapeRules[] = {
    {'[', '[', Action::kIntroduce, State::kCsi},
    {'O', 'O', Action::kIntroduce, State::kSs3},
    {0x00, 0xff, Action::kEscAndByte, State::kGround},
};
// Any byte but a continuation breaks the character off: it is dropped and
// the byte read afresh.
constexpr Rule kUtf8Rules[] = {
    {0x80, 0xbf, Action::kUtf8Next, State::kUtf8},
    {0x00, 0xff, Action::kAbandon, State::kGround},
};
constexpr Rule kCsiRules[] = {
    {0x20, 0x3f, Action::kParameter, State::kCsi},
    {'[', '[', Action::kIntroduce, State::kCsiBracket},  // the Linux console's F1..F5
    {0x40, 0x7e, Action::kFinal, State::kGround},
    {kDel, kDel, Action::kIgnore, State::kCsi},
    {0x00, 0xff, Action::kAbandon, State::kGround},
};
constexpr Rule kSs3Rules[] = {
    {0x30, 0x3f, Action::kParameter, State::kSs3},
    {0x40, 0x7e, Action::kFinal, State::kGround},
    {kDel, kDel, Action::kIgnore, State::kSs3},
    {0x00, 0xff, Action::kAbandon, State::kGround},
};
constexpr Rule kCsiBracketRules[] = {
    {0x40, 0x7e, Action::kFinal, State::kGround},
    {kDel, kDel, Action::kIgnore, State::kCsiBracket},
    {0x00, 0xff, Action::kAbandon, State::kGround},
};
constexpr Rule kSkipRules[] = {
    {0x20, 0x3f, Action::kIgnore, State::kSkip},
    {0x40, 0x7e, Action::kFinal, State::kGround},
    {kDel, kDel, Action::kIgnore, State::kSkip},
    {0x00, 0xff, Action::kAbandon, State::kGround},
};

template <std::size_t N>
const Rule& match(const Rule (&rules)[N], std::uint8_t b) {
  for (const Rule& r : rules)
    if (b >= r.from && b <= r.to) return r;
  return rules[N - 1];
}

const Rule& ruleFor(State s, bool utf8, std::uint8_t b) {
  switch (s) {
    case State::kGround: return utf8 ? match(kGroundUtf8Rules, b) : match(kGroundRules, b);
    case State::kEscape: return match(kEscapeRules, b);
    case State::kCsi: return match(kCsiRules, b);
    case State::kSs3: return match(kSs3Rules, b);
    case State::kCsiBracket: return match(kCsiBracketRules, b);
    case State::kSkip: return match(kSkipRules, b);
    case State::kUtf8: return match(kUtf8Rules, b);
  }
  return kGroundRules[2];
}

struct FinalKey {
  char final;
  int key;
};

// ESC [ ... letter: xterm's cursor keys (any modifier) and F1..F4.
constexpr FinalKey kCsiLetters[] = {
    {'A', key::Up}, {'B', key::Down}, {'C', key::Right}, {'D', key::Left}, {'H', key::Home},
    {'F', key::End}, {'P', key::F1},  {'Q', key::F2},    {'R', key::F3},   {'S', key::F4},
};
// ESC [ n ~ (VT220 editing keys and function keys).
constexpr std::array<int, 25> kTildeKeys = {
    0,      key::Home, key::Ins, key::Del, key::End, key::PgUp, key::PgDn, key::Home, key::End,
    0,      0,         key::F1,  key::F2,  key::F3,  key::F4,   key::F5,   0,         key::F6,
    key::F7, key::F8,  key::F9,  key::F10, 0,        kF11,      kF12,
};
// ESC O letter: cursor keys and F1..F4, and the keypad in application mode.
constexpr FinalKey kSs3Letters[] = {
    {'A', key::Up}, {'B', key::Down}, {'C', key::Right}, {'D', key::Left}, {'H', key::Home},
    {'F', key::End}, {'P', key::F1}, {'Q', key::F2}, {'R', key::F3}, {'S', key::F4},
    {'M', key::Enter}, {'X', '='}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'},
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'},
    {'x', '8'}, {'y', '9'},
};
// ESC [ [ letter: the Linux console's F1..F5.
constexpr FinalKey kBracketLetters[] = {
    {'A', key::F1}, {'B', key::F2}, {'C', key::F3}, {'D', key::F4}, {'E', key::F5},
};

template <std::size_t N>
int lookUp(const FinalKey (&table)[N], std::uint8_t final) {
  for (const FinalKey& f : table)
    if (static_cast<std::uint8_t>(f.final) == final) return f.key;
  return kOtherCallerKey;
}

}  // namespace

CallerKeys CallerKeyParser::finish(std::uint8_t final) {
  if (state_ == State::kSkip) return {kOtherCallerKey, 0};
  int k = kOtherCallerKey;
  switch (introducer_) {
    case State::kCsiBracket:
      k = lookUp(kBracketLetters, final);
      break;
    case State::kSs3:
      k = lookUp(kSs3Letters, final);
      break;
    default:
      if (!plainParameters_) break;
      if (final == '~') {
        if (firstNumber_ < static_cast<int>(kTildeKeys.size()) && kTildeKeys[static_cast<std::size_t>(firstNumber_)] != 0)
          k = kTildeKeys[static_cast<std::size_t>(firstNumber_)];
      } else {
        k = lookUp(kCsiLetters, final);
        // ESC [ 2 P and the like are no function keys; ESC [ 1 ; 5 P is Ctrl+F1.
        if (final >= 'P' && final <= 'S' && firstNumber_ > 1) k = kOtherCallerKey;
      }
      break;
  }
  return {k, 0};
}

// The CP437 byte of the character just completed; a code that is no
// character (an overlong form, a surrogate, past U+10FFFF) or has no glyph
// above 127 (a picture of a control byte would be that byte) types nothing.
int CallerKeyParser::utf8Key() const {
  const char32_t c = utf8Code_;
  const bool overlong = (utf8Length_ == 3 && c < 0x800) || (utf8Length_ == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kOtherCallerKey;
  const int b = platform::unicodeToCp437(c);
  return b >= 128 ? b : kOtherCallerKey;
}

CallerKeys CallerKeyParser::feed(std::uint8_t b) {
  const Rule& rule = ruleFor(state_, utf8_, b);
  State next = rule.next;
  CallerKeys keys;
  switch (rule.action) {
    case Action::kKey:
      keys.first = b;
      break;
    case Action::kErase:
      keys.first = key::Backspace;
      break;
    case Action::kEscape:
      length_ = 0;
      firstNumber_ = 0;
      numberDone_ = false;
      plainParameters_ = true;
      introducer_ = State::kCsi;
      break;
    case Action::kIntroduce:
      introducer_ = next;
      ++length_;
      break;
    case Action::kParameter:
      if (b >= '0' && b <= '9' && !numberDone_) {
        firstNumber_ = std::min(kNumberCap, firstNumber_ * 10 + (b - '0'));
      } else if (b == ';') {
        numberDone_ = true;
      } else if (!(b >= '0' && b <= '9')) {
        plainParameters_ = false;
      }
      if (++length_ > kMaxSequence) next = State::kSkip;
      break;
    case Action::kFinal:
      keys = finish(b);
      break;
    case Action::kEscAndByte:
      state_ = State::kGround;
      keys.first = key::Esc;
      keys.second = feed(b).first;
      return keys;
    case Action::kUtf8Lead:
      utf8Length_ = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
      utf8Left_ = utf8Length_ - 1;
      utf8Code_ = b & (0x7f >> utf8Length_);
      break;
    case Action::kUtf8Next:
      utf8Code_ = (utf8Code_ << 6) | (b & 0x3f);
      if (--utf8Left_ == 0) {
        keys.first = utf8Key();
        next = State::kGround;
      }
      break;
    case Action::kAbandon: {
      // ESC [ or ESC O and then a byte that goes on no sequence: the caller
      // typed Esc and that letter.
      const bool onlyIntroduced = (state_ == State::kCsi || state_ == State::kSs3) && length_ == 1;
      const int introducer = state_ == State::kSs3 ? 'O' : '[';
      state_ = State::kGround;
      if (!onlyIntroduced) return feed(b);
      keys.first = introducer;
      keys.second = feed(b).first;
      return keys;
    }
    case Action::kIgnore:
      break;
  }
  state_ = next;
  return keys;
}

CallerKeys CallerKeyParser::expire() {
  const State was = state_;
  state_ = State::kGround;
  switch (was) {
    case State::kGround: return {};
    case State::kEscape: return {key::Esc, 0};
    case State::kCsi:
    case State::kSs3:
      if (length_ == 1) return {key::Esc, was == State::kSs3 ? 'O' : '['};
      return {kOtherCallerKey, 0};
    default: return {kOtherCallerKey, 0};
  }
}

}  // namespace door

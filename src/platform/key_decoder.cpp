#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace platform {
namespace {

struct KeySequence {
  std::string_view bytes;  // after the introducing Esc
  int key;
};

// The forms xterm, rxvt, the Linux console and tmux send.
constexpr KeySequence kSequences[] = {
    {"OP", key::F1},   {"[11~", key::F1}, {"[[A", key::F1},
    {"OQ", key::F2},   {"[12~", key::F2}, {"[[B", key::F2},
    {"OR", key::F3},   {"[13~", key::F3}, {"[[C", key::F3},
    {"OS", key::F4},   {"[14~", key::F4}, {"[[D", key::F4},
    {"[15~", key::F5}, {"[[E", key::F5},
    {"[17~", key::F6}, {"[18~", key::F7}, {"[19~", key::F8},
    {"[20~", key::F9}, {"[21~", key::F10},
    {"[A", key::Up},   {"OA", key::Up},   {"[B", key::Down}, {"OB", key::Down},
    {"[C", key::Right}, {"OC", key::Right}, {"[D", key::Left}, {"OD", key::Left},
    {"[H", key::Home}, {"OH", key::Home}, {"[1~", key::Home}, {"[7~", key::Home},
    {"[F", key::End},  {"OF", key::End},  {"[4~", key::End},  {"[8~", key::End},
    {"[5~", key::PgUp}, {"[6~", key::PgDn}, {"[2~", key::Ins}, {"[3~", key::Del},
    {"OM", key::Enter},  // keypad Enter in application mode
};

// Longer than any sequence worth reading: a runaway is dropped.
constexpr std::size_t kMaxSequence = 32;

enum class Scan { Incomplete, Complete, Broken, LoneEsc, AltKey };

// How far the sequence at the start of `s` (s[0] is Esc) reaches.
Scan scanSequence(std::string_view s, std::size_t& length) {
  if (s.size() < 2) return Scan::Incomplete;
  auto b = static_cast<unsigned char>(s[1]);
  if (b < 0x20 || b >= 0x7F) return Scan::LoneEsc;  // Esc pressed before another key
  if (b != '[' && b != 'O') return Scan::AltKey;  // Alt and a key, or Esc just before it
  std::size_t i = 2;
  if (b == '[' && s.size() > 2 && s[2] == '[') {  // Linux console F1..F5
    if (s.size() < 4) return Scan::Incomplete;
    length = 4;
    auto f = static_cast<unsigned char>(s[3]);
    return f >= 0x20 && f < 0x7F ? Scan::Complete : Scan::Broken;
  }
  // CSI or SS3: parameters, intermediates, one final byte.
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c <= 0x3F) continue;
    if (c >= 0x40 && c <= 0x7E) {
      length = i + 1;
      return Scan::Complete;
    }
    length = i;  // a control or 8-bit byte inside: the sequence ends broken
    return Scan::Broken;
  }
  if (s.size() >= kMaxSequence) {
    length = s.size();
    return Scan::Broken;
  }
  return Scan::Incomplete;
}

int lookUp(std::string_view afterEsc) {
  for (const auto& k : kSequences)
    if (k.bytes == afterEsc) return k.key;
  return key::None;
}

// Length of the UTF-8 character a lead byte starts, 0 for a byte that
// cannot start one.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  held_.append(bytes);
  lastByteAt_ = nowMs;
  decode(false);
}

int KeyDecoder::next(std::int64_t nowMs) {
  if (keys_.empty() && !held_.empty() && nowMs - lastByteAt_ >= kEscTimeoutMs) decode(true);
  if (keys_.empty()) return key::None;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::decode(bool timedOut) {
  std::size_t pos = 0;
  auto emit = [&](int k) {
    if (k != key::None) keys_.push_back(k);
  };
  while (pos < held_.size()) {
    std::string_view rest(held_.data() + pos, held_.size() - pos);
    auto b = static_cast<unsigned char>(rest[0]);
    bool wasCr = afterCr_;
    afterCr_ = false;
    if (b == 0x1B) {
      std::size_t len = 0;
      Scan s = scanSequence(rest, len);
      if (s == Scan::Incomplete) {
        if (!timedOut) break;
        // Nothing came after it: a lone Esc is the key, a fragment is dropped.
        if (rest.size() == 1) emit(key::Esc);
        pos = held_.size();
        break;
      }
      if (s == Scan::AltKey && altKeys_ && (rest[1] == 'h' || rest[1] == 'H')) {
        emit(key::AltH);  // the one Alt key with a use
        pos += 2;
      } else if (s == Scan::LoneEsc || s == Scan::AltKey) {
        // Esc pressed before another key, which is read on as itself.
        emit(key::Esc);
        pos += 1;
      } else {
        if (s == Scan::Complete) emit(lookUp(rest.substr(1, len - 1)));
        pos += len;
      }
      continue;
    }
    if (b >= 0x80) {
      std::size_t len = utf8Length(b);
      std::size_t have = 1;
      while (have < len && have < rest.size() && (static_cast<unsigned char>(rest[have]) & 0xC0) == 0x80) ++have;
      if (len == 0 || (have < len && have < rest.size())) {
        pos += have;  // not a lead byte, or cut short by another byte
        continue;
      }
      if (have < len) {
        if (!timedOut) break;
        pos = held_.size();
        break;
      }
      char32_t cp = b & (0xFF >> (len + 1));
      for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(rest[i]) & 0x3F);
      bool overlong = (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
      int ch = overlong ? -1 : unicodeToCp437(cp);
      if (ch >= 128) emit(ch);  // pictures of control bytes are no keys
      pos += len;
      continue;
    }
    pos += 1;
    if (b == '\r') {
      emit(key::Enter);
      afterCr_ = true;
    } else if (b == '\n') {
      if (!wasCr) emit(key::Enter);  // LF alone is Enter; after CR it is its tail
    } else if (b == 0x7F || b == 0x08) {
      emit(key::Backspace);
    } else {
      emit(b);  // NUL gives no key: 0 means none
    }
  }
  held_.erase(0, pos);
}

}  // namespace platform

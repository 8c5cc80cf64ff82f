// The local keyboard as the BIOS gives it: a character code 1..255, the
// negative scan code of an extended key, or 0 when no key is waiting.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace key {
inline constexpr int None = 0;
inline constexpr int F1 = -59, F2 = -60, F3 = -61, F4 = -62, F5 = -63, F6 = -64,
                     F7 = -65, F8 = -66, F9 = -67, F10 = -68;
inline constexpr int AltH = -35;
inline constexpr int Home = -71, Up = -72, PgUp = -73, Left = -75, Right = -77,
                     End = -79, Down = -80, PgDn = -81, Ins = -82, Del = -83;
inline constexpr int Enter = 13, Esc = 27, Backspace = 8, Tab = 9;
}  // namespace key

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Never waits.
  virtual int poll() = 0;
  // The same, for loops that ask between every two lines of output: a "no
  // key" may stand until the next wait or the next tick of the kernel's
  // clock, as the caller line's look does, so most asks cost no system call.
  virtual int pollOften() { return poll(); }
  virtual bool capsLock() const { return false; }
  virtual bool numLock() const { return false; }
  // Descriptor the clock can watch for key presses, -1 when none.
  virtual int fd() const { return -1; }
  // Bytes are held that become a key by time alone (a lone Esc): the next
  // look must come soon, as nothing more may arrive to wake a wait.
  virtual bool holding() const { return false; }
  // Whether Esc and a letter pressed together are Alt with that letter
  // (the default) or the Esc key and then the letter: a chat, where Esc
  // ends the chat and every letter is typed, wants no Alt keys.
  virtual void setAltKeys(bool) {}
};

// No keyboard at all (headless): never a key, never a phantom one.
class NoKeyboard final : public Keyboard {
 public:
  int poll() override { return 0; }
};

// Test double: keys handed out one per poll, in order.
class ScriptedKeyboard final : public Keyboard {
 public:
  void push(int k) { keys_.push_back(k); }
  void push(std::initializer_list<int> ks) { keys_.insert(keys_.end(), ks); }
  // Each byte of the text as a key; "\r" is Enter.
  void type(std::string_view text) {
    for (unsigned char c : text) keys_.push_back(c);
  }
  int poll() override {
    if (keys_.empty()) return 0;
    int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool empty() const { return keys_.empty(); }
  bool caps = false, num = false;
  bool capsLock() const override { return caps; }
  bool numLock() const override { return num; }

 private:
  std::deque<int> keys_;
};

}  // namespace platform

// The sysop's keyboard: bytes from a terminal descriptor, read without
// waiting, decoded into BIOS key codes. Caps and Num Lock are not visible
// through a terminal, so they read as off.
#pragma once

#include "platform/clock.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"

namespace platform {

class TerminalKeyboard final : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}
  int poll() override;
  int pollOften() override;
  int fd() const override { return gone_ ? -1 : fd_; }
  bool holding() const override { return decoder_.holding(); }
  void setAltKeys(bool on) override { decoder_.setAltKeys(on); }
  // The decoder at a chosen time, for the clock-free parts of tests.
  KeyDecoder& decoder() { return decoder_; }

 private:
  int fd_;
  bool gone_ = false;  // hung up or failed: no more keys from it
  LookStamp quiet_;    // pollOften found nothing waiting then
  KeyDecoder decoder_;
};

}  // namespace platform

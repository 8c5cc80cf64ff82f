// Telnet on the caller's line, for BBSes that pass the raw telnet stream
// through and for a door started straight on a socket: commands and
// subnegotiations are dropped, a doubled 255 is one data byte coming in and
// every 255 going out is doubled. The line negotiates its options as a
// telnet server does (telnet_options.h), and keeps the window size a
// client reports (NAWS), whether the door asked for it or a host did.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/caller_line.h"
#include "platform/telnet_options.h"

namespace platform {

// The receive side as a state machine, so a command split across reads is
// still recognised.
class TelnetDecoder {
 public:
  // Appends the data bytes among `bytes` to `out`.
  void feed(std::string_view bytes, std::string& out);
  void feedByte(std::uint8_t b, std::string& out);
  // Hands each option request (WILL, WONT, DO, DONT) to `options` from now
  // on; null: they are dropped as the other commands are.
  void answerWith(TelnetOptions* options) { options_ = options; }
  // The rows and columns of the client's last whole NAWS report; 0 when
  // none came or the client said it does not know.
  int windowRows() const { return windowRows_; }
  int windowCols() const { return windowCols_; }

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  void subByte(std::uint8_t b);
  void subEnd();
  State state_ = State::kData;
  std::size_t subLength_ = 0;
  std::uint8_t subOption_ = 0;
  std::array<std::uint8_t, 4> subValue_{};  // the first bytes after the option
  int windowRows_ = 0;
  int windowCols_ = 0;
  std::uint8_t verb_ = 0;
  TelnetOptions* options_ = nullptr;
};

// 255 doubled, everything else as it stands.
std::string telnetEscape(std::string_view bytes);

class TelnetLine final : public CallerLine {
 public:
  // Sends the opening offers at once.
  explicit TelnetLine(std::unique_ptr<CallerLine> inner);
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;
  bool carrierLost() override { return inner_->carrierLost(); }
  bool bytesWaiting() override;
  int readByte() override;
  void write(std::string_view bytes) override;
  void flushInput() override;
  void close() override { inner_->close(); }
  int pollFd() const override { return inner_->pollFd(); }
  bool holdsInput() const override { return head_ < data_.size() || inner_->holdsInput(); }
  int connectionFd() const override { return inner_->connectionFd(); }
  int terminalRows() const override { return decoder_.windowRows(); }

 private:
  void pull();
  void sendAnswers();
  std::unique_ptr<CallerLine> inner_;
  TelnetOptions options_;
  TelnetDecoder decoder_;
  std::string data_;
  std::size_t head_ = 0;
};

}  // namespace platform

// Output to a caller on a UTF-8 terminal: the CP437 bytes the door sends
// (line drawing, accents) become their UTF-8 glyphs; control bytes and
// ASCII pass as they are, input is left alone.
#pragma once

#include <memory>

#include "platform/caller_line.h"

namespace platform {

class Utf8OutputLine final : public CallerLine {
 public:
  explicit Utf8OutputLine(std::unique_ptr<CallerLine> inner) : inner_(std::move(inner)) {}
  bool carrierLost() override { return inner_->carrierLost(); }
  bool bytesWaiting() override { return inner_->bytesWaiting(); }
  LineLook look() override { return inner_->look(); }
  int readByte() override { return inner_->readByte(); }
  void write(std::string_view bytes) override;
  void flushInput() override { inner_->flushInput(); }
  void close() override { inner_->close(); }
  int pollFd() const override { return inner_->pollFd(); }
  bool holdsInput() const override { return inner_->holdsInput(); }
  int connectionFd() const override { return inner_->connectionFd(); }
  int terminalRows() const override { return inner_->terminalRows(); }

 private:
  std::unique_ptr<CallerLine> inner_;
};

}  // namespace platform

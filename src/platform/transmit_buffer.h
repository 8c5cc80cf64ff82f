// The door's transmit buffer, as a FOSSIL driver keeps one: the bytes for
// the caller collect in a fixed buffer and leave in one write when the next
// would not fit or when flushOutput() is asked for. A write costs the pty or
// socket far more than the bytes in it, so a page of listings goes out in a
// few writes instead of one per line. The door flushes before anything that
// waits or that the caller must see first; the buffer itself flushes when a
// key is found waiting (so the caller's view of where the output stopped is
// the door's), before a read, at close and when it is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/caller_line.h"

namespace platform {

inline constexpr std::size_t kTransmitBufferBytes = 8192;

class TransmitBuffer final : public CallerLine {
 public:
  explicit TransmitBuffer(std::unique_ptr<CallerLine> inner, std::size_t capacity = kTransmitBufferBytes);
  ~TransmitBuffer() override;
  TransmitBuffer(const TransmitBuffer&) = delete;
  TransmitBuffer& operator=(const TransmitBuffer&) = delete;

  bool carrierLost() override { return inner_->carrierLost(); }
  bool bytesWaiting() override;
  LineLook look() override;
  int readByte() override;
  void write(std::string_view bytes) override;
  void flushOutput() override;
  void flushInput() override { inner_->flushInput(); }
  void close() override;
  int pollFd() const override { return inner_->pollFd(); }
  bool holdsInput() const override { return inner_->holdsInput(); }
  int connectionFd() const override { return inner_->connectionFd(); }
  int terminalRows() const override { return inner_->terminalRows(); }
  std::size_t heldOutput() const override { return held_.size(); }

 private:
  std::unique_ptr<CallerLine> inner_;
  std::size_t capacity_;
  std::string held_;  // reserved at capacity_ and never longer: no growth
};

}  // namespace platform

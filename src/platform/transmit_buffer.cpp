#include "platform/transmit_buffer.h"

namespace platform {

TransmitBuffer::TransmitBuffer(std::unique_ptr<CallerLine> inner, std::size_t capacity)
    : inner_(std::move(inner)), capacity_(capacity == 0 ? 1 : capacity) {
  held_.reserve(capacity_);
}

TransmitBuffer::~TransmitBuffer() { flushOutput(); }

bool TransmitBuffer::bytesWaiting() {
  const bool waiting = inner_->bytesWaiting();
  if (waiting) flushOutput();
  return waiting;
}

LineLook TransmitBuffer::look() {
  const LineLook l = inner_->look();
  if (l.waiting) flushOutput();
  return l;
}

int TransmitBuffer::readByte() {
  flushOutput();
  return inner_->readByte();
}

void TransmitBuffer::write(std::string_view bytes) {
  if (held_.size() + bytes.size() > capacity_) flushOutput();
  // More than the whole buffer holds goes out as it is, after what was held.
  if (bytes.size() > capacity_) {
    inner_->write(bytes);
    return;
  }
  held_.append(bytes);
}

void TransmitBuffer::flushOutput() {
  if (held_.empty()) return;
  inner_->write(held_);
  held_.clear();
}

void TransmitBuffer::close() {
  flushOutput();
  inner_->close();
}

}  // namespace platform

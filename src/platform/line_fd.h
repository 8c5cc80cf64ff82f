// A caller line over file descriptors: the common core of every real
// backend. Input is read without blocking into a ring of our own, of fixed
// size: what does not fit stays in the kernel, where flow control holds the
// caller back. Output waits for room in poll() and never past a lost carrier.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/byte_queue.h"
#include "platform/caller_line.h"
#include "platform/clock.h"

namespace platform {

enum class CarrierSource {
  kStream,  // stdio, inherited descriptor, socket: end of input, errors, SIGHUP
  kDevice,  // tty device: DCD where the device has modem lines, else hang-up
};

class FdLine final : public CallerLine {
 public:
  // `release` undoes what the backend did at open (settings, descriptor);
  // it runs once, at close() or on the program's exit path.
  FdLine(int inFd, int outFd, CarrierSource carrier, int handoffFd, std::function<void()> release);
  ~FdLine() override;
  FdLine(const FdLine&) = delete;
  FdLine& operator=(const FdLine&) = delete;

  bool carrierLost() override;
  bool bytesWaiting() override;
  LineLook look() override;
  int readByte() override;
  void write(std::string_view bytes) override;
  void flushInput() override;
  void close() override;
  int pollFd() const override { return closed_ ? -1 : in_; }
  bool holdsInput() const override { return !closed_ && !input_.empty(); }
  int connectionFd() const override { return handoff_; }

  // A write that finds no room waits no longer than this says (see
  // LineRequest::outputDeadline).
  void setOutputDeadline(std::function<std::chrono::milliseconds()> deadline) {
    outputDeadline_ = std::move(deadline);
  }
  bool hasModemLines() const { return modemLines_; }
  // The most input held at any time, however fast it comes.
  std::size_t inputCapacity() const { return input_.capacity(); }

 private:
  // Reads what has arrived and notes a hang-up; never waits.
  void pump();
  // The descriptors go into an epoll set at open: asking it whether anything
  // happened costs a fraction of a poll() of a tty, whose every call flushes
  // the tty's input work, and the door asks once or twice for every line.
  void watchLine();
  bool quiet() const;
  bool readAvailable();
  bool modemCarrierLow();
  bool outputGone(short revents) const;
  // Milliseconds the next wait for room may take, 0 to give up.
  int roomWait(int stalledSlices) const;

  int in_;
  int out_;
  CarrierSource carrier_;
  int handoff_;
  std::function<void()> release_;
  std::function<std::chrono::milliseconds()> outputDeadline_;
  bool outIsSocket_ = false;
  bool modemLines_ = false;
  bool lost_ = false;
  bool closed_ = false;
  int hookId_ = 0;
  int watch_ = -1;
  // A look at the kernel stands for the line's state until the next wait or
  // tick (LookStamp): a key or a hang-up is still seen within a tick, far
  // below a byte's time at the speeds of a serial line, and reads always
  // ask the kernel.
  bool lookStillHolds() const;
  // carrierLost() with the look's standing already known.
  bool carrierLostUnless(bool held);
  LookStamp lookStamp_;
  ByteQueue input_;
};

}  // namespace platform

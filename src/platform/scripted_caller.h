// Test double for the caller's line: a caller who answers prompts, captures
// everything the door sends and can drop carrier at a chosen moment.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/caller_line.h"

namespace platform {

class ScriptedCaller final : public CallerLine {
 public:
  // Once the output sent so far (after the previous step's trigger) contains
  // `trigger`, the caller types `reply`. The bytes arrive at the door's next
  // look at the line, so an input that first empties the receive buffer
  // still sees them. An empty trigger fires at once.
  ScriptedCaller& when(std::string trigger, std::string reply);
  // As when(), but the caller hangs up instead of typing.
  ScriptedCaller& dropWhen(std::string trigger);
  // Bytes already in the receive buffer (typed ahead).
  ScriptedCaller& typeAhead(std::string bytes);
  void dropCarrier() { carrier_ = false; }
  // The window rows the caller's protocol reports (a telnet client's
  // NAWS); 0: none.
  void reportRows(int rows) { rows_ = rows; }
  int terminalRows() const override { return rows_; }

  bool carrierLost() override;
  bool bytesWaiting() override;
  int readByte() override;
  void write(std::string_view bytes) override;
  void flushInput() override {
    received_.clear();
    ++flushes_;
  }
  void close() override { ++closes_; }
  // An answer the caller has typed but no look has taken in yet: a wait on
  // a real line would wake for it at once. (Only lines that pass this on,
  // such as a transmit buffer over this caller, let a wait see it.)
  bool holdsInput() const override { return !pending_.empty() || (pendingDrop_ && carrier_); }

  const std::string& sent() const { return sent_; }
  void clearSent() { sent_.clear(); matchFrom_ = 0; }
  int closeCount() const { return closes_; }
  bool scriptDone() const { return steps_.empty() && pending_.empty(); }
  int flushCount() const { return flushes_; }

 private:
  struct Step {
    std::string trigger;
    std::string reply;
    bool drop = false;
  };
  void advance();
  std::deque<Step> steps_;
  std::string pending_;   // typed, not yet arrived
  bool pendingDrop_ = false;
  std::deque<unsigned char> received_;
  std::string sent_;
  std::size_t matchFrom_ = 0;
  bool carrier_ = true;
  int closes_ = 0;
  int flushes_ = 0;
  int rows_ = 0;
};

// Hands out a prepared line (or a failure answer) to the door under test.
class FakeLineOpener final : public LineOpener {
 public:
  explicit FakeLineOpener(CallerLine* line, int answer = kLineReady) : line_(line), answer_(answer) {}
  LineOpenResult open(const LineRequest& request) override;
  std::vector<LineRequest> requests;

 private:
  CallerLine* line_;
  int answer_;
};

}  // namespace platform

#include "platform/scripted_caller.h"

namespace platform {

namespace {
// Lets the door own a unique_ptr while the test keeps the object.
class BorrowedLine final : public CallerLine {
 public:
  explicit BorrowedLine(CallerLine* l) : l_(l) {}
  bool carrierLost() override { return l_->carrierLost(); }
  bool bytesWaiting() override { return l_->bytesWaiting(); }
  int readByte() override { return l_->readByte(); }
  void write(std::string_view b) override { l_->write(b); }
  void flushInput() override { l_->flushInput(); }
  void close() override { l_->close(); }
  int pollFd() const override { return l_->pollFd(); }
  int terminalRows() const override { return l_->terminalRows(); }

 private:
  CallerLine* l_;
};
}  // namespace

ScriptedCaller& ScriptedCaller::when(std::string trigger, std::string reply) {
  steps_.push_back({std::move(trigger), std::move(reply), false});
  advance();
  return *this;
}

ScriptedCaller& ScriptedCaller::dropWhen(std::string trigger) {
  steps_.push_back({std::move(trigger), {}, true});
  advance();
  return *this;
}

ScriptedCaller& ScriptedCaller::typeAhead(std::string bytes) {
  for (unsigned char c : bytes) received_.push_back(c);
  return *this;
}

void ScriptedCaller::advance() {
  while (!steps_.empty()) {
    const Step& s = steps_.front();
    std::size_t at = s.trigger.empty() ? matchFrom_ : sent_.find(s.trigger, matchFrom_);
    if (at == std::string::npos) return;
    matchFrom_ = at + s.trigger.size();
    if (s.drop)
      pendingDrop_ = true;
    else
      pending_ += s.reply;
    steps_.pop_front();
  }
}

bool ScriptedCaller::carrierLost() {
  if (pendingDrop_ && pending_.empty()) carrier_ = false;
  return !carrier_;
}

bool ScriptedCaller::bytesWaiting() {
  if (!pending_.empty()) {
    for (unsigned char c : pending_) received_.push_back(c);
    pending_.clear();
  }
  return !received_.empty();
}

int ScriptedCaller::readByte() {
  if (!bytesWaiting()) return -1;
  int c = received_.front();
  received_.pop_front();
  return c;
}

void ScriptedCaller::write(std::string_view bytes) {
  if (!carrier_) return;
  sent_.append(bytes);
  advance();
}

LineOpenResult FakeLineOpener::open(const LineRequest& request) {
  requests.push_back(request);
  LineOpenResult r;
  r.answer = answer_;
  if (answer_ == kLineReady && line_ != nullptr) r.line = std::make_unique<BorrowedLine>(line_);
  return r;
}

}  // namespace platform

#include "platform/telnet_filter.h"

namespace platform {

namespace {

using telnet::kDont;
using telnet::kIac;
using telnet::kSb;
using telnet::kSe;
using telnet::kWill;
// IAC SB NAWS and four value bytes: width and height, high byte first.
constexpr std::size_t kWindowSizeLength = 5;
// A subnegotiation that never ends (a lost SE, a broken client) would leave
// the door deaf for the rest of the call; past this length it is over.
constexpr std::size_t kMaxSubnegotiation = 1024;
// Line bytes decoded in one look for data at most: a stream of commands
// that carry none must not keep the door from its clock and its carrier.
constexpr int kMaxBytesPerPull = 4096;

}  // namespace

void TelnetDecoder::feedByte(std::uint8_t b, std::string& out) {
  switch (state_) {
    case State::kData:
      if (b == kIac) {
        state_ = State::kCommand;
      } else {
        out.push_back(static_cast<char>(b));
      }
      return;
    case State::kCommand:
      if (b == kIac) {
        out.push_back(static_cast<char>(kIac));
        state_ = State::kData;
      } else if (b >= kWill && b <= kDont) {
        verb_ = b;
        state_ = State::kOption;
      } else if (b == kSb) {
        state_ = State::kSub;
        subLength_ = 0;
      } else {
        state_ = State::kData;  // NOP, GA, AYT, a stray SE ...: nothing to pass on
      }
      return;
    case State::kOption:
      state_ = State::kData;
      if (options_ != nullptr) options_->received(verb_, b);
      return;
    case State::kSub:
      if (b == kIac) {
        state_ = State::kSubCommand;
      } else {
        subByte(b);
      }
      return;
    case State::kSubCommand:
      if (b == kIac) {
        state_ = State::kSub;
        subByte(b);  // an escaped 255 inside
      } else if (b == kSe) {
        state_ = State::kData;
        subEnd();
      } else {
        // Any other command ends the subnegotiation and is taken as itself.
        state_ = State::kCommand;
        feedByte(b, out);
      }
      return;
  }
}

void TelnetDecoder::subByte(std::uint8_t b) {
  if (subLength_ == 0) {
    subOption_ = b;
  } else if (subLength_ <= subValue_.size()) {
    subValue_[subLength_ - 1] = b;
  }
  if (++subLength_ > kMaxSubnegotiation) state_ = State::kData;
}

// Only a whole report of exactly its length counts; a longer or shorter
// one, or one cut off by another command, changes nothing.
void TelnetDecoder::subEnd() {
  if (subOption_ != telnet::kWindowSize || subLength_ != kWindowSizeLength) return;
  windowCols_ = subValue_[0] * 256 + subValue_[1];
  windowRows_ = subValue_[2] * 256 + subValue_[3];
}

void TelnetDecoder::feed(std::string_view bytes, std::string& out) {
  for (char c : bytes) feedByte(static_cast<std::uint8_t>(c), out);
}

std::string telnetEscape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<std::uint8_t>(c) == kIac) out.push_back(c);
  }
  return out;
}

TelnetLine::TelnetLine(std::unique_ptr<CallerLine> inner) : inner_(std::move(inner)) {
  decoder_.answerWith(&options_);
  inner_->write(options_.offers());
}

// Answers go out through the line below as they stand: they are commands,
// not data to escape.
void TelnetLine::sendAnswers() {
  const std::string answers = options_.takeAnswers();
  if (!answers.empty()) inner_->write(answers);
}

// Decodes until one data byte is there (a line byte gives one at most), so
// that data_ holds a single byte and the rest waits in the line below.
void TelnetLine::pull() {
  if (head_ > 0 && head_ == data_.size()) {
    data_.clear();
    head_ = 0;
  }
  for (int n = 0; n < kMaxBytesPerPull && head_ == data_.size() && inner_->bytesWaiting(); ++n) {
    int b = inner_->readByte();
    if (b < 0) break;
    decoder_.feedByte(static_cast<std::uint8_t>(b), data_);
  }
  sendAnswers();
}

bool TelnetLine::bytesWaiting() {
  pull();
  return head_ < data_.size();
}

int TelnetLine::readByte() {
  if (!bytesWaiting()) return -1;
  return static_cast<unsigned char>(data_[head_++]);
}

void TelnetLine::write(std::string_view bytes) {
  if (bytes.find(static_cast<char>(kIac)) == std::string_view::npos) {
    inner_->write(bytes);
  } else {
    inner_->write(telnetEscape(bytes));
  }
}

// What waits is decoded before it goes (a bounded share; the rest goes
// unread), so that the client's requests among it are still answered: an
// input starts with a flush, and a client that has just connected sends
// its requests while the door probes for ANSI and shows its first screen.
void TelnetLine::flushInput() {
  std::string dropped;
  for (int n = 0; n < kMaxBytesPerPull && inner_->bytesWaiting(); ++n) {
    const int b = inner_->readByte();
    if (b < 0) break;
    decoder_.feedByte(static_cast<std::uint8_t>(b), dropped);
    if (dropped.size() > 64) dropped.clear();
  }
  inner_->flushInput();
  data_.clear();
  head_ = 0;
  sendAnswers();
}

}  // namespace platform

#include "platform/telnet_options.h"

namespace platform {

namespace {

using namespace telnet;

// What the door does itself, and what it lets the client do.
bool weMay(std::uint8_t option) { return option == kEcho || option == kSuppressGoAhead || option == kBinary; }
bool heMay(std::uint8_t option) { return option == kBinary || option == kSuppressGoAhead || option == kWindowSize; }

}  // namespace

std::string TelnetOptions::offers() {
  std::string out;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    if (us_[option] != State::kNo) continue;
    us_[option] = State::kWantYes;
    out += {static_cast<char>(kIac), static_cast<char>(kWill), static_cast<char>(option)};
  }
  for (std::uint8_t option : {kBinary, kSuppressGoAhead, kWindowSize}) {
    if (him_[option] != State::kNo) continue;
    him_[option] = State::kWantYes;
    out += {static_cast<char>(kIac), static_cast<char>(kDo), static_cast<char>(option)};
  }
  return out;
}

void TelnetOptions::answer(std::uint8_t verb, std::uint8_t option) {
  if (answered_ >= kMaxAnswers) return;
  ++answered_;
  answers_ += {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

void TelnetOptions::received(std::uint8_t verb, std::uint8_t option) {
  // The client's side of the option: WILL and WONT.
  if (verb == kWill || verb == kWont) {
    State& s = him_[option];
    if (verb == kWill) {
      if (s == State::kWantYes) {
        s = State::kYes;  // our DO acknowledged
      } else if (s == State::kNo) {
        if (heMay(option)) {
          s = State::kYes;
          answer(kDo, option);
        } else {
          answer(kDont, option);
        }
      }
    } else if (s != State::kNo) {
      // A refusal of our DO needs no answer; leaving an agreed option does.
      if (s == State::kYes) answer(kDont, option);
      s = State::kNo;
    }
    return;
  }
  if (verb != kDo && verb != kDont) return;
  // The door's side: DO and DONT.
  State& s = us_[option];
  if (verb == kDo) {
    if (s == State::kWantYes) {
      s = State::kYes;  // our WILL acknowledged
    } else if (s == State::kNo) {
      if (weMay(option)) {
        s = State::kYes;
        answer(kWill, option);
      } else {
        answer(kWont, option);
      }
    }
  } else if (s != State::kNo) {
    if (s == State::kYes) answer(kWont, option);
    s = State::kNo;
  }
}

std::string TelnetOptions::takeAnswers() {
  std::string out;
  out.swap(answers_);
  return out;
}

}  // namespace platform

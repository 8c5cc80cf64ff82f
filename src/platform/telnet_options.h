// Telnet option negotiation for a door that stands where a telnet server
// would (inetd, a socket unit, socat): at the start the door offers to echo
// and to suppress go-ahead, and asks for binary both ways, which puts a
// plain telnet client in character mode with a single echo. Requests are
// answered by RFC 854's rules with the states of RFC 1143: what the door
// offered it agrees to, anything else it refuses, a request for a state
// already in force and an acknowledgement get no answer, so two sides can
// never talk in a loop. Behind a BBS that negotiated already the offers
// ask for nothing new and change nothing. The door also asks the client to
// tell its window size (NAWS, RFC 1073), which the decoder reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

namespace telnet {
inline constexpr std::uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251;
inline constexpr std::uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kWindowSize = 31;
inline constexpr std::uint8_t kSb = 250, kSe = 240;
}  // namespace telnet

class TelnetOptions {
 public:
  // Answers given at most: a client that keeps changing its mind past this
  // gets no more of them, so no stream of requests makes the door write
  // without end.
  static constexpr std::size_t kMaxAnswers = 256;

  // The opening offers (IAC WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY,
  // DO BINARY, DO SUPPRESS-GO-AHEAD, DO NAWS); each is then waiting for its
  // answer.
  std::string offers();
  // A WILL, WONT, DO or DONT for `option` from the client.
  void received(std::uint8_t verb, std::uint8_t option);
  // The answers owed since the last call, for the line as they stand.
  std::string takeAnswers();

  // Whether the door does (us) and the client does (him) an option now.
  bool weDo(std::uint8_t option) const { return us_[option] == State::kYes; }
  bool heDoes(std::uint8_t option) const { return him_[option] == State::kYes; }

 private:
  enum class State : std::uint8_t { kNo, kWantYes, kYes };
  void answer(std::uint8_t verb, std::uint8_t option);
  std::array<State, 256> us_{};
  std::array<State, 256> him_{};
  std::string answers_;
  std::size_t answered_ = 0;
};

}  // namespace platform

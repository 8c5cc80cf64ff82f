#include "platform/telnet_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using namespace telnet;

constexpr std::uint8_t kTerminalType = 24, kLinemode = 34, kTimingMark = 6;

struct Request {
  std::uint8_t verb, option;
};

std::string cmd(std::initializer_list<Request> rs) {
  std::string s;
  for (const Request& r : rs) s += {static_cast<char>(kIac), static_cast<char>(r.verb), static_cast<char>(r.option)};
  return s;
}

TEST(TelnetOptions, OffersEchoSuppressGoAheadAndBinaryBothWaysAndAsksForTheWindowSizeOnce) {
  TelnetOptions o;
  EXPECT_EQ(o.offers(), cmd({{kWill, kEcho}, {kWill, kSuppressGoAhead}, {kWill, kBinary}, {kDo, kBinary},
                             {kDo, kSuppressGoAhead}, {kDo, kWindowSize}}));
  EXPECT_EQ(o.offers(), "");  // still waiting for the answers: nothing asked twice
}

struct NegotiationCase {
  const char* name;
  std::vector<Request> fromClient;
  std::string answers;
  bool echo, sgaBoth, binaryBoth;
};

class TelnetNegotiation : public ::testing::TestWithParam<NegotiationCase> {};

TEST_P(TelnetNegotiation, AnswersAsAServer) {
  const NegotiationCase& c = GetParam();
  TelnetOptions o;
  o.offers();
  for (const Request& r : c.fromClient) o.received(r.verb, r.option);
  EXPECT_EQ(o.takeAnswers(), c.answers);
  EXPECT_EQ(o.takeAnswers(), "");
  EXPECT_EQ(o.weDo(kEcho), c.echo);
  EXPECT_EQ(o.weDo(kSuppressGoAhead) && o.heDoes(kSuppressGoAhead), c.sgaBoth);
  EXPECT_EQ(o.weDo(kBinary) && o.heDoes(kBinary), c.binaryBoth);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TelnetNegotiation,
    ::testing::Values(
        // A telnet client agreeing to everything: acknowledgements get no answer.
        NegotiationCase{"ClientAgrees",
                        {{kDo, kEcho}, {kDo, kSuppressGoAhead}, {kDo, kBinary}, {kWill, kBinary}, {kWill, kSuppressGoAhead}},
                        "", true, true, true},
        // Its own requests at connect: what the door has no use for is refused.
        NegotiationCase{"ClientsOwnOffersAreRefused",
                        {{kWill, kTerminalType}, {kDo, kTimingMark}, {kWill, kLinemode}},
                        cmd({{kDont, kTerminalType}, {kWont, kTimingMark}, {kDont, kLinemode}}), false, false, false},
        // The window size the door asked for: the client's WILL is the
        // answer and needs none; its later change of mind is acknowledged.
        NegotiationCase{"TheWindowSizeIsTaken", {{kWill, kWindowSize}}, "", false, false, false},
        NegotiationCase{"TheWindowSizeGivenUp", {{kWill, kWindowSize}, {kWont, kWindowSize}},
                        cmd({{kDont, kWindowSize}}), false, false, false},
        // The door never tells a window size of its own.
        NegotiationCase{"TheDoorTellsNoWindowSize", {{kDo, kWindowSize}}, cmd({{kWont, kWindowSize}}), false, false,
                        false},
        NegotiationCase{"ClientWillEchoIsRefused", {{kWill, kEcho}}, cmd({{kDont, kEcho}}), false, false, false},
        // A request for a state already in force is not acknowledged.
        NegotiationCase{"RepeatedAgreementsGetNoAnswer",
                        {{kDo, kEcho}, {kDo, kEcho}, {kWill, kBinary}, {kWill, kBinary}, {kDo, kBinary}},
                        "", true, false, true},
        // A refusal of an offer is taken without a word; the door asks no more.
        NegotiationCase{"RefusalsAreTakenSilently",
                        {{kDont, kEcho}, {kWont, kBinary}, {kDont, kBinary}, {kDont, kSuppressGoAhead}, {kWont, kSuppressGoAhead}},
                        "", false, false, false},
        // Leaving an agreed option is acknowledged once.
        NegotiationCase{"LeavingAnAgreedOptionIsAcknowledged",
                        {{kDo, kEcho}, {kDont, kEcho}, {kDont, kEcho}, {kWill, kBinary}, {kWont, kBinary}},
                        cmd({{kWont, kEcho}, {kDont, kBinary}}), false, false, false},
        // After a refusal the client may still ask for it, and gets it.
        NegotiationCase{"AskingAgainAfterARefusal", {{kDont, kEcho}, {kDo, kEcho}}, cmd({{kWill, kEcho}}), true, false,
                        false},
        NegotiationCase{"ByteTwoFiftyFiveAsAnOption", {{kDo, 255}, {kWill, 255}}, cmd({{kWont, 255}, {kDont, 255}}),
                        false, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TelnetOptions, AFloodOfRequestsGetsABoundedNumberOfAnswers) {
  TelnetOptions o;
  o.offers();
  std::size_t written = 0;
  for (int i = 0; i < 100000; ++i) {
    o.received(kDo, kTimingMark);
    o.received(kDo, kEcho);
    o.received(kDont, kEcho);
    written += o.takeAnswers().size();
  }
  EXPECT_LE(written, 3 * TelnetOptions::kMaxAnswers);
  EXPECT_GT(written, 0u);
}

}  // namespace
}  // namespace platform

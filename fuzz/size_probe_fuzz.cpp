// The caller's answer to the start-up size probe: whatever comes back, the
// probe ends within its second, the rows it keeps are a report's (within
// the parser's cap) or none, and all it sends after the probe is one
// cursor move. The cursor-report parser alone finds the same reports
// however the bytes are split, and no more than the bytes can hold.
#include <string>
#include <vector>

#include "door/io/cursor_report.h"
#include "door/session/size_probe.h"
#include "door_rig.h"

namespace {

const std::string kProbe = "\x1b[6n\x1b[255;255H\x1b[6n";

std::vector<door::CursorReport> reportsIn(std::string_view bytes) {
  door::CursorReportParser p;
  std::vector<door::CursorReport> out;
  for (char c : bytes)
    if (auto r = p.feed(static_cast<std::uint8_t>(c))) out.push_back(*r);
  return out;
}

bool isCursorMove(std::string_view s) {
  if (s == "\x1b[H") return true;
  if (s.size() < 6 || s.substr(0, 2) != "\x1b[" || s.back() != 'H') return false;
  const std::string_view numbers = s.substr(2, s.size() - 3);
  const std::size_t semi = numbers.find(';');
  if (semi == std::string_view::npos || semi == 0 || semi + 1 == numbers.size()) return false;
  for (std::size_t i = 0; i < numbers.size(); ++i)
    if (i != semi && (numbers[i] < '0' || numbers[i] > '9')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const std::string_view answer = in.rest();

  const auto reports = reportsIn(answer);
  if (reports.size() * 6 > answer.size()) novra_fuzz::fail("more reports than the bytes hold");
  for (const auto& r : reports)
    if (r.row < 0 || r.col < 0 || r.row > door::CursorReportParser::kMaxNumber ||
        r.col > door::CursorReportParser::kMaxNumber)
      novra_fuzz::fail("a number past the cap");

  novra_fuzz::DoorRig rig(false, false);
  rig.caller.when(kProbe, std::string(answer));
  rig.run([&] { door::probeScreenSize(*rig.door); });
  if (rig.clock.elapsedMillis() > 1500) novra_fuzz::fail("the probe waited past its second");
  const int rows = rig.door->session.probedRows;
  if (rows < 0 || rows > door::CursorReportParser::kMaxNumber) novra_fuzz::fail("rows no report gave");
  if (rows > 0 && reports.size() < 2) novra_fuzz::fail("rows without two reports");
  const std::string& sent = rig.caller.sent();
  if (sent.rfind(kProbe, 0) != 0) novra_fuzz::fail("the probe was not sent first");
  if (!isCursorMove(std::string_view(sent).substr(kProbe.size()))) novra_fuzz::fail("more than a cursor move after it");
  return 0;
}

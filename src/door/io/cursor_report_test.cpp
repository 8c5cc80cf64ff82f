#include "door/io/cursor_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace door {
namespace {

std::vector<CursorReport> reportsIn(const std::string& bytes) {
  CursorReportParser p;
  std::vector<CursorReport> out;
  for (char c : bytes)
    if (auto r = p.feed(static_cast<std::uint8_t>(c))) out.push_back(*r);
  return out;
}

struct ReportCase {
  const char* name;
  std::string in;
  std::vector<CursorReport> reports;
};

const ReportCase kCases[] = {
    {"OneReport", "\x1b[50;80R", {{50, 80}}},
    {"TwoInARow", "\x1b[1;1R\x1b[25;80R", {{1, 1}, {25, 80}}},
    {"AmongTypedKeys", "ab\x1b[A\x1b[20;80Rcd", {{20, 80}}},
    {"AnEscInsideStartsAfresh", "\x1b[12\x1b[24;80R", {{24, 80}}},
    {"HugeNumbersStopAtTheCap", "\x1b[123456789;99999999R", {{CursorReportParser::kMaxNumber, CursorReportParser::kMaxNumber}}},
    {"NoRowDigits", "\x1b[;80R", {}},
    {"NoColumnDigits", "\x1b[25;R", {}},
    {"NoColumn", "\x1b[25R", {}},
    {"OtherFinalByte", "\x1b[25;80H", {}},
    {"PrivateMarker", "\x1b[?25;80R", {}},
    {"ThreeNumbers", "\x1b[1;2;3R", {}},
};

class CursorReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CursorReports, AreFoundWholeAmongOtherBytes) { EXPECT_EQ(reportsIn(GetParam().in), GetParam().reports); }

INSTANTIATE_TEST_SUITE_P(Answers, CursorReports, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace door

// `make bench`'s scripts: the table of a log, and a failing tool or a count
// that differs from the reference failing the run after the table.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/headless_program.h"
#include "testing/temp_dir.h"

namespace {

const std::string kScripts = std::string(NOVRA_TEST_SOURCE_DIR) + "/scripts/";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LogCase {
  const char* name;
  const char* tool;  // a shell command run through bench-run.sh into the log
  int status;        // bench-table.sh's exit status
  const char* said;  // in its output (standard output and error)
};

class BenchScripts : public testing::TestWithParam<LogCase> {};

TEST_P(BenchScripts, TableAndVerdictOfALog) {
  const LogCase& c = GetParam();
  novra_testing::TempDir dir;
  const std::string log = dir.path() + "/bench.log";
  const auto run = novra_testing::runHeadless({"/bin/sh", kScripts + "bench-run.sh", log, "/bin/sh", "-c", c.tool});
  EXPECT_EQ(run.status, 0) << run.err;  // make goes on to the next tool either way
  // What the tool printed reaches both the terminal and the log.
  EXPECT_NE(slurp(log).find("searching"), std::string::npos) << slurp(log);
  EXPECT_NE(run.out.find("searching"), std::string::npos) << run.out;
  const auto table = novra_testing::runHeadless({"/bin/sh", kScripts + "bench-table.sh", log});
  EXPECT_EQ(table.status, c.status) << table.out << table.err;
  EXPECT_NE((table.out + table.err).find(c.said), std::string::npos) << table.out << table.err;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, BenchScripts,
    testing::Values(
        LogCase{"AllRowsMeetTheirGoals", "echo searching; echo 'ROW|area search vs rg -F|1G|1.20|>=1|ok'", 0,
                "| area search vs rg -F | 1G | 1.20 | >=1 | ok |"},
        LogCase{"AMissIsCountedNotFailed", "echo searching; echo 'ROW|first start vs cat|1G|0.50|>=0.7|MISS'", 0,
                "1 of 1 rows miss their goal."},
        LogCase{"ACountThatDiffersFails",
                "echo searching; echo 'ROW|a|1G|1.0|>=1|ok'; echo 'COUNT DIFFERS modem 1G: 3 against 4'", 1,
                "COUNT DIFFERS modem 1G"},
        // A pipe into tee alone would have hidden this tool's status.
        LogCase{"AToolThatFailsFailsTheRunAfterTheTable",
                "echo searching; echo 'ROW|a|1G|1.0|>=1|ok'; echo 'no results file was made' >&2; exit 3", 1,
                "FAILED|3|"},
        LogCase{"ALogWithoutRowsFails", "echo searching", 1, "no ROW lines in the log"}),
    [](const testing::TestParamInfo<LogCase>& p) { return std::string(p.param.name); });

}  // namespace

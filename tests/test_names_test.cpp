// ctest's list of tests as a reader of its output sees it: every name is
// words, never the bytes of a parameter or a bare case number.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ctestNames(const std::string& buildDir) {
  const std::string command = "ctest --test-dir '" + buildDir + "' -N";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> names;
  if (!pipe) return names;
  std::array<char, 4096> buf{};
  const std::regex entry(R"(^\s*Test\s+#\d+: (.*)$)");
  while (fgets(buf.data(), buf.size(), pipe.get()) != nullptr) {
    std::string line(buf.data());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::smatch m;
    if (std::regex_match(line, m, entry)) names.push_back(m[1]);
  }
  return names;
}

TEST(TestNames, EveryCtestNameIsReadable) {
  const std::vector<std::string> names = ctestNames(NOVRA_TEST_BUILD_DIR);
  ASSERT_GT(names.size(), 100u);
  const std::regex readable(R"([A-Za-z0-9_]+(/[A-Za-z0-9_]+)?\.[A-Za-z0-9_]+(/[A-Za-z0-9_]*[A-Za-z_][A-Za-z0-9_]*)?)");
  for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, readable)) << name;
}

}  // namespace

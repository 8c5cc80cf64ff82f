// The bytes of a result page on the caller's line, held against pages
// captured from the door before its output path was rebuilt, and the way
// each listing reaches the line: one write after one carrier check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "door/list/list_fixture.h"
#include "door/list/list_session_fixture.h"

namespace door {
namespace {

using testing::ListSession;

const std::string kAreaQuestion = "(H)elp, Enter Area Code, (Enter)=none? ";
const std::string kMore = "(60 min. left) (H)elp, More? ";

// Remembers every write and how many carrier checks came before it.
class CountingLine final : public platform::CallerLine {
 public:
  struct Write {
    std::string bytes;
    int checksBefore = 0;  // carrier checks since the previous write
  };
  CountingLine(platform::CallerLine& inner, std::vector<Write>& log) : writes(log), inner_(inner) {}
  std::vector<Write>& writes;

  bool carrierLost() override {
    ++checks_;
    return inner_.carrierLost();
  }
  bool bytesWaiting() override { return inner_.bytesWaiting(); }
  int readByte() override { return inner_.readByte(); }
  void write(std::string_view bytes) override {
    writes.push_back(Write{std::string(bytes), checks_});
    checks_ = 0;
    inner_.write(bytes);
  }
  void flushInput() override { inner_.flushInput(); }
  void close() override { inner_.close(); }

 private:
  platform::CallerLine& inner_;
  int checks_ = 0;
};

struct PageCase {
  const char* name;
  bool graphics;
  int separatorType;
  bool paged;  // a list long enough for a More? and a continued page
};

const PageCase kPages[] = {
    {"ColourWithSeparators", true, 2, false},
    {"ColourPaged", true, 3, true},
    {"PlainWithoutSeparators", false, 0, false},
    {"PlainPaged", false, 1, true},
};

std::string fixturePath(const PageCase& c) {
  return std::string(NOVRA_TEST_SOURCE_DIR) + "/src/door/list/result_pages/" + c.name + ".bytes";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ResultPageBytes : public ::testing::TestWithParam<PageCase> {
 protected:
  ResultPageBytes() {
    const PageCase& c = GetParam();
    t.config.downloadDirectory = "NONE";
    t.config.separatorType = c.separatorType;
    t.graphics = c.graphics;
    t.writeList("NOVRA123.LST", c.paged ? testing::listOf(14, "212", "NY") : fixture::smallList());
    t.f.door->hooks.openCallerLine = [this](Door& d) {
      d.line = std::make_unique<CountingLine>(t.f.caller, writes);
    };
    t.f.caller.when("Command? ", "A\r").when(kAreaQuestion, "212\r");
    if (c.paged) t.f.caller.when(kMore, "\r");
    t.f.caller.when(kAreaQuestion, "\r").when("Command? ", "Q\r");
  }

  // From the answer to the area question to the next time it is asked.
  std::string page() const {
    const std::string& sent = t.sent();
    const std::size_t from = sent.find(kAreaQuestion);
    if (from == std::string::npos) return {};
    const std::size_t to = sent.find(kAreaQuestion, from + 1);
    if (to == std::string::npos) return {};
    return sent.substr(from + kAreaQuestion.size(), to - from);
  }

  ListSession t;
  std::vector<CountingLine::Write> writes;
};

TEST_P(ResultPageBytes, AreTheBytesTheDoorHasAlwaysSent) {
  ASSERT_EQ(t.run(), 0);
  const std::string got = page();
  ASSERT_FALSE(got.empty());
  const std::string path = fixturePath(GetParam());
  if (std::getenv("NOVRA_WRITE_RESULT_PAGES") != nullptr) {
    std::ofstream(path, std::ios::binary) << got;
    GTEST_SKIP() << "wrote " << path;
  }
  const std::string want = readFile(path);
  ASSERT_FALSE(want.empty()) << "no page in " << path;
  EXPECT_EQ(got, want);
}

TEST_P(ResultPageBytes, EachListingGoesOutInOneWriteAfterOneCarrierCheck) {
  ASSERT_EQ(t.run(), 0);
  int listings = 0;
  for (const CountingLine::Write& w : writes) {
    if (w.bytes.find("212-") == std::string::npos) continue;
    ++listings;
    SCOPED_TRACE(w.bytes);
    // The whole shown line, colours and all, ended by CR LF.
    ASSERT_GE(w.bytes.size(), 2u);
    EXPECT_EQ(w.bytes.substr(w.bytes.size() - 2), "\r\n");
    EXPECT_EQ(w.bytes.find("\r\n"), w.bytes.size() - 2);
    if (GetParam().graphics) {
      EXPECT_EQ(w.bytes.rfind("\x1b[1;36;40m212-", 0), 0u);
      EXPECT_NE(w.bytes.find("\x1b[0;37;40m\r\n"), std::string::npos);
    }
    EXPECT_EQ(w.checksBefore, 1);
  }
  EXPECT_GE(listings, GetParam().paged ? 14 : 3);
}

INSTANTIATE_TEST_SUITE_P(Pages, ResultPageBytes, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace door

// The bytes of a result page on the caller's line, held against pages
// captured from the door before its output path was rebuilt, and the way
// they reach the line: through the transmit buffer in a few writes, with
// nothing held back whenever the door waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "door/list/list_fixture.h"
#include "door/list/list_session_fixture.h"
#include "platform/transmit_buffer.h"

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
  bool holdsInput() const override { return inner_.holdsInput(); }

 private:
  platform::CallerLine& inner_;
  int checks_ = 0;
};

// The session's clock, noting what the caller's line still held each time
// the door waited.
class WaitWatch final : public platform::Clock {
 public:
  WaitWatch(platform::Clock& inner, Door& door) : inner_(inner), door_(door) {}
  std::int32_t timeOfDay() override { return inner_.timeOfDay(); }
  platform::CalendarDate date() override { return inner_.date(); }
  std::uint32_t ticks() override { return inner_.ticks(); }
  std::int64_t millisOfDay() override { return inner_.millisOfDay(); }
  platform::WallTime wallNow() override { return inner_.wallNow(); }
  void idle(std::chrono::milliseconds upTo) override {
    note();
    inner_.idle(upTo);
  }
  void sleep(std::chrono::milliseconds span) override {
    note();
    inner_.sleep(span);
  }
  void watch(int fd) override { inner_.watch(fd); }
  void unwatch(int fd) override { inner_.unwatch(fd); }
  int waits = 0;
  std::size_t mostHeld = 0;  // bytes the line held back at a wait

 private:
  void note() {
    ++waits;
    if (door_.line) mostHeld = std::max(mostHeld, door_.line->heldOutput());
  }
  platform::Clock& inner_;
  Door& door_;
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
      d.line = std::make_unique<platform::TransmitBuffer>(std::make_unique<CountingLine>(t.f.caller, writes));
    };
    t.f.door->sys.clock = &waits;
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
  WaitWatch waits{*t.f.door->sys.clock, *t.f.door};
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

TEST_P(ResultPageBytes, APageLeavesTheDoorInFewWritesAndNothingIsHeldAtAWait) {
  ASSERT_EQ(t.run(), 0);
  int listings = 0;
  int writesWithListings = 0;
  int checks = 0;
  for (const CountingLine::Write& w : writes) {
    checks += w.checksBefore;
    const int n = testing::countOf(w.bytes, "212-");
    if (n == 0) continue;
    listings += n;
    ++writesWithListings;
    // No listing is cut between writes: its line end goes with it.
    SCOPED_TRACE(w.bytes);
    EXPECT_NE(w.bytes.find("\r\n", w.bytes.rfind("212-")), std::string::npos);
  }
  const bool paged = GetParam().paged;
  EXPECT_GE(listings, paged ? 14 : 3);
  // A page fits the buffer: it goes out at the wait that follows it.
  EXPECT_LE(writesWithListings, paged ? 2 : 1);
  // The carrier is still looked at for every line.
  EXPECT_GE(checks, listings);
  EXPECT_GT(waits.waits, 0);
  EXPECT_EQ(waits.mostHeld, 0u);
}

INSTANTIATE_TEST_SUITE_P(Pages, ResultPageBytes, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace door

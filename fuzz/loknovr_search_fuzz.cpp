// LOKNOVR's search over a list: the typed answer, the block and line tests
// and the result pages with their More question, answered by keys the
// input gives (the search ends when they run out); the lines it finds must
// be those its matching written plainly finds.
#include <string>

#include "common/block_reader.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "searcher/list_search.h"
#include "searcher/search_reference.h"
#include "searcher/search_request.h"
#include "searcher/searcher_screen.h"
#include "testing/scan_levels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool rows43 = in.flag();
  const bool colour = in.flag();
  const std::size_t blockSize = 1 + (in.byte() << 8 | in.byte()) % common::kSearcherBlockSize;
  const searcher::SearchRequest request =
      searcher::classifyAnswer(in.takeUntil('\n').substr(0, searcher::kAnswerWidth));
  const std::string_view keys = in.takeUntil('\n').substr(0, 16);
  const std::string_view list = in.rest();

  platform::TextScreen screen(rows43 ? 43 : 25, 80);
  platform::ScriptedKeyboard keyboard;
  keyboard.type(keys);
  platform::VirtualClock clock(platform::CalendarDate{2026, 12, 20}, 12 * 3600);
  common::KeyInput input{screen, keyboard, clock, [&] { return keyboard.empty(); }};
  searcher::SearchScreen results{input, searcher::styleFor(colour), searcher::layoutFor(screen.rows()), "LOKNOVR"};

  common::MemoryByteSource source(list);
  common::BlockReader reader(source, static_cast<std::int64_t>(list.size()), blockSize);
  int row = searcher::kOpeningPromptRow;
  searcher::runSearch(results, reader, request, row);
  if (row < 1 || row > screen.rows()) novra_fuzz::fail("the next prompt's row is off the screen");

  if (!request.answer.empty()) {
    std::string plain;
    searcher::eachMatchPlainly(reader, request, [&plain](std::string_view line) { plain.append(line).push_back('\n'); });
    // Every vector level of this machine finds the same lines.
    for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
      const novra_testing::ScanLevelLimit limit(level);
      std::string fast;
      reader.rewind();
      while (reader.next())
        searcher::eachMatch(request, reader.text(), [&fast](std::string_view line) {
          fast.append(line).push_back('\n');
          return true;
        });
      if (fast != plain) novra_fuzz::fail("the search finds other lines than the plain search");
    }
  }
  return 0;
}

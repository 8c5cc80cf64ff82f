// LOKNOVR's search against its matching written plainly, over a generated
// list with lines of either case, CP437 bytes, empty lines, odd line ends
// and a last line without line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/block_reader.h"
#include "listgen/list_generator.h"
#include "listgen/rough_list.h"
#include "searcher/search_reference.h"
#include "searcher/search_request.h"
#include "testing/scan_levels.h"

namespace {

std::string roughList() {
  listgen::ListOptions options;
  options.listings = 2500;
  options.seed = 78;
  listgen::RoughOptions rough;
  rough.lowerCase = {31, 3};
  rough.cp437 = {43, 9};
  rough.cp437Bytes = {{64, '\x8E'}};
  rough.otherArea = {59, 2};
  rough.area = "999";
  rough.emptied = {61, 17};
  rough.endsStep = 89;
  rough.ends = {{21, "\r\r\r\n"}, {40, "\rZ"}, {55, "\r\r"}};
  return listgen::roughenList(listgen::makeList(options), rough) +
         "212-555-9999 NY     New York Jane Doe        R2400  H   1*MODEM PLACE";
}

TEST(SearchEquivalence, EveryAnswerShowsWhatThePlainSearchShows) {
  const std::string list = roughList();
  ASSERT_GT(list.size(), 10u * common::kSearcherBlockSize);
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    const novra_testing::ScanLevelLimit limit(level);
    for (const char* typed : {"212", "201", "919", "ny", "CA", "tx", "zz", "modem", "bbs", "a", "555", "211",
                              "\x8E", "-555-", "QWK mail", "data ex", "999"}) {
      SCOPED_TRACE(novra_testing::scanLevelName(level) + " " + typed);
      const searcher::SearchRequest request = searcher::classifyAnswer(typed);
      common::MemoryByteSource src(list);
      common::BlockReader reader(src, static_cast<std::int64_t>(list.size()), common::kSearcherBlockSize);
      std::vector<std::string> fast, plain;
      reader.rewind();
      while (reader.next())
        searcher::eachMatch(request, reader.text(), [&](std::string_view line) {
          fast.emplace_back(line);
          return true;
        });
      searcher::eachMatchPlainly(reader, request, [&](std::string_view line) { plain.emplace_back(line); });
      EXPECT_EQ(fast, plain);
    }
  }
}

}  // namespace

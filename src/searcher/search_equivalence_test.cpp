// LOKNOVR's search against its matching written plainly, over a generated
// list with lines of either case, CP437 bytes, empty lines, odd line ends
// and a last line without line end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/block_reader.h"
#include "listgen/list_generator.h"
#include "searcher/search_reference.h"
#include "searcher/search_request.h"

namespace {

std::string roughList() {
  listgen::ListOptions options;
  options.listings = 2500;
  options.seed = 78;
  std::string list = listgen::makeList(options);
  std::string out;
  std::size_t pos = 0;
  for (int n = 0; pos < list.size(); ++n) {
    std::size_t end = list.find("\r\n", pos);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(pos, end - pos);
    pos = end + 2;
    if (n % 31 == 3)
      for (char& c : line) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (n % 43 == 9 && line.size() > 70) line[64] = '\x8E';
    if (n % 59 == 2) line = "999" + line.substr(std::min<std::size_t>(3, line.size()));
    if (n % 61 == 17) line.clear();
    out += line + (n % 89 == 21 ? "\r\r\r\n" : n % 89 == 40 ? "\rZ" : n % 89 == 55 ? "\r\r" : "\r\n");
  }
  out += "212-555-9999 NY     New York Jane Doe        R2400  H   1*MODEM PLACE";
  return out;
}

TEST(SearchEquivalence, EveryAnswerShowsWhatThePlainSearchShows) {
  const std::string list = roughList();
  ASSERT_GT(list.size(), 10u * common::kSearcherBlockSize);
  for (const char* typed : {"212", "201", "919", "ny", "CA", "tx", "zz", "modem", "bbs", "a", "555", "211",
                            "\x8E", "-555-", "QWK mail", "data ex", "999"}) {
    SCOPED_TRACE(typed);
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

}  // namespace

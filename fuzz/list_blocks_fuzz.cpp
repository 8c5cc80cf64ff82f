// The NOVRA list as the door reads it: the block reader (at a block size
// the input picks, and with a size that may claim more than is there, as a
// list that shrank after the start), the lines of each block, the listing
// tests on every line, the rule of dashes in each block, and the scan of a
// search over the whole list, which must show what the scan written plainly
// shows (at every vector level of the machine, and when the blocks come
// through the read-ahead).
#include <string>

#include "common/block_reader.h"
#include "common/byte_runs.h"
#include "common/listing_rules.h"
#include "door/list/list_scan.h"
#include "door/list/scan_reference.h"
#include "fuzz_support.h"
#include "testing/scan_levels.h"

namespace {

class CountingSink final : public door::ScanSink {
 public:
  explicit CountingSink(int stopAfter) : stopAfter_(stopAfter) {}
  void addDot() override { events += '.'; }
  void removeDot() override { events += '<'; }
  void newProgressLine(bool withText) override { events += withText ? 'S' : 's'; }
  bool showListing(std::string_view line) override {
    if (!common::isDoorListing(line)) novra_fuzz::fail("a line that is no listing was shown");
    events += '[';
    events.append(line);
    events += ']';
    return ++shown_ != stopAfter_;
  }
  std::string events;

 private:
  int stopAfter_;
  int shown_ = 0;
};

void testLine(std::string_view line) {
  (void)common::listingValue(line);
  (void)common::isSearcherCandidate(line);
  (void)common::isAreaCodeInput(common::columns(line, common::listcol::kArea, common::listcol::kAreaLen));
  (void)common::isStateInput(common::columns(line, common::listcol::kState, common::listcol::kStateLen));
  (void)common::brandMatches(line, 'R');
  (void)common::modemMatches(line, common::columnChar(line, common::listcol::kModem));
  (void)common::isNewOrChanged(line);
  (void)common::columnChar(line, common::listcol::kName);
}

door::SearchRequest requestFrom(novra_fuzz::Input& in) {
  door::SearchRequest r;
  r.scope = static_cast<door::SearchScope>(in.byte() % 3);
  if (r.scope == door::SearchScope::AreaCode) r.key = std::string(in.take(3));
  if (r.scope == door::SearchScope::State) r.key = std::string(in.take(2));
  r.filter = static_cast<door::SearchFilter>(in.byte() % 5);
  if (r.filter == door::SearchFilter::Text) r.filterValue = std::string(in.takeUntil('\n').substr(0, 20));
  if (r.filter == door::SearchFilter::Modem || r.filter == door::SearchFilter::Brand)
    r.filterValue = std::string(in.take(1));
  r.once = in.flag();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const std::size_t blockSize = 1 + (in.byte() << 8 | in.byte()) % common::kDoorBlockSize;
  const std::int64_t extra = in.byte() % 4 == 0 ? in.byte() : 0;
  const int stopAfter = in.byte();
  const door::SearchRequest request = requestFrom(in);
  const std::string_view list = in.rest();

  common::MemoryByteSource source(list);
  const auto claimed = static_cast<std::int64_t>(list.size()) + extra;
  common::BlockReader reader(source, claimed, blockSize);
  std::size_t blocks = 0;
  while (reader.next()) {
    if (++blocks > list.size() + 2) novra_fuzz::fail("the block reader does not move on");
    if (reader.text().size() > reader.raw().size()) novra_fuzz::fail("a block's text is longer than its bytes");
    common::LineCutter lines(reader.text());
    for (std::string_view line; lines.next(line);) testLine(line);
    // The rule before the symbols section, found at every vector level as a
    // plain search finds it.
    const bool rule = reader.text().find(std::string(15, '-')) != std::string_view::npos;
    for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
      const novra_testing::ScanLevelLimit limit(level);
      if (common::holdsRun(reader.text(), '-', 15) != rule) novra_fuzz::fail("a rule found where there is none, or missed");
    }
  }
  for (const std::string& line : common::splitLines(list.substr(0, 4096), true, true)) testLine(line);

  door::ScanOptions options;
  options.searchingMessage = (stopAfter & 1) != 0;
  reader.rewind();
  CountingSink sink(stopAfter);
  const door::ScanOutcome fast = door::scanList(reader, request, sink, options);
  CountingSink plainSink(stopAfter);
  const door::ScanOutcome plain = door::scanListPlainly(reader, request, plainSink, options);
  if (fast.count != plain.count || fast.aborted != plain.aborted || sink.events != plainSink.events)
    novra_fuzz::fail("the scan shows other listings than the plain scan");
  // The narrower vector levels of this machine (an older CPU's) show the same.
  for (const common::ScanLevel level : novra_testing::scanLevelsOfThisMachine()) {
    if (level == common::machineScanLevel()) continue;
    const novra_testing::ScanLevelLimit limit(level);
    CountingSink levelSink(stopAfter);
    door::scanList(reader, request, levelSink, options);
    if (levelSink.events != sink.events) novra_fuzz::fail("a narrower vector level shows other listings");
  }
  common::ReadAheadSource ahead(source, 1 + blockSize + static_cast<std::size_t>(stopAfter));
  common::BlockReader aheadReader(ahead, claimed, blockSize);
  CountingSink aheadSink(stopAfter);
  door::scanList(aheadReader, request, aheadSink, options);
  if (aheadSink.events != sink.events) novra_fuzz::fail("the read-ahead changes what the scan shows");
  return 0;
}

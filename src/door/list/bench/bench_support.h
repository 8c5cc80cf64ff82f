// What the list benchmarks share: their command-line sizes, the generated
// list they search, a sink that shows nothing, and a run in a child process
// of its own, so that each run's peak memory is its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "door/list/list_scan.h"

namespace bench {

// Takes every listing and shows nothing.
class NullSink final : public door::ScanSink {
 public:
  void addDot() override {}
  void removeDot() override {}
  void newProgressLine(bool) override {}
  bool showListing(std::string_view) override { return true; }
};

// "20M" as 20 << 20; K, M and G in either case.
std::uint64_t parseSize(const std::string& s);

// "1M,100M,1G" as its pieces, empty ones left out.
std::vector<std::string> splitSizes(const std::string& list);

// The generated list near approxBytes (the same seed always gives the same list).
void writeGeneratedList(const std::string& path, std::uint64_t approxBytes);

// Runs work in a child process; the bytes it leaves in its argument come back
// through a pipe into out (zeros when the child fails). Returns the child's
// peak memory in KB.
long runInChild(std::span<std::byte> out, const std::function<void(std::span<std::byte>)>& work);

// work() in a child process, its Result with peakKb set to the child's peak.
template <class Result, class Work>
Result inChild(const Work& work) {
  static_assert(std::is_trivially_copyable_v<Result>);
  Result r{};
  const long peakKb = runInChild(std::as_writable_bytes(std::span(&r, 1)), [&work](std::span<std::byte> into) {
    const Result got = work();
    std::memcpy(into.data(), &got, sizeof got);
  });
  r.peakKb = peakKb;
  return r;
}

}  // namespace bench

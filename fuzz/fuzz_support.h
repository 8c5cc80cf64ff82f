// Shared pieces of the fuzz harnesses: the input cut into the choices a
// harness makes, and a scratch directory for parsers that read a file path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/caller_line.h"

namespace novra_fuzz {

// Reads choices off the front of the input; whatever is left is the data.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}
  // The next byte, 0 once the input is used up.
  std::uint8_t byte() {
    if (bytes_.empty()) return 0;
    auto b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }
  bool flag() { return (byte() & 1) != 0; }
  // Up to n bytes.
  std::string_view take(std::size_t n) {
    std::string_view part = bytes_.substr(0, n);
    bytes_.remove_prefix(part.size());
    return part;
  }
  // Up to the first `separator` (which is consumed), or everything left.
  std::string_view takeUntil(char separator) {
    std::size_t at = bytes_.find(separator);
    std::string_view part = bytes_.substr(0, at);
    bytes_.remove_prefix(at == std::string_view::npos ? bytes_.size() : at + 1);
    return part;
  }
  std::string_view rest() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

 private:
  std::string_view bytes_;
};

// A caller's line in memory: what the caller sends waits in `input`, what
// the door writes collects in `output`.
class MemoryLine final : public platform::CallerLine {
 public:
  std::string input;
  std::string output;
  bool carrierLost() override { return false; }
  bool bytesWaiting() override { return head_ < input.size(); }
  int readByte() override { return head_ < input.size() ? static_cast<unsigned char>(input[head_++]) : -1; }
  void write(std::string_view bytes) override { output += bytes; }
  void flushInput() override { head_ = input.size(); }
  void close() override {}

 private:
  std::size_t head_ = 0;
};

// A directory of this process under the system's temporary folder, made on
// first use, reused by every input and removed when the process ends.
const std::string& scratchDir();
// Writes the bytes to scratchDir()/name and returns the full path.
std::string writeScratch(std::string_view name, std::string_view bytes);
// Writes the file as writeScratch does, or removes it when `present` is
// false, so that no file of an earlier input is found.
void putScreenFile(std::string_view name, std::string_view bytes, bool present);

// Ends the process the way a sanitizer would when a harness's own check of
// the parser's result fails, so that the fuzzer keeps the input.
[[noreturn]] void fail(const char* what);

}  // namespace novra_fuzz

// The entry point every harness defines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Printer ports LPT1..LPT3: the device or file named by NOVRADEX_LPTn
// (default /dev/lp0..2).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Environment;

class Printer {
 public:
  virtual ~Printer() = default;
  // Ready when the port's device or file can be opened for writing.
  virtual bool ready(int port) = 0;
  // Appends the bytes; false when the port is not ready.
  virtual bool print(int port, std::string_view bytes) = 0;
};

class SystemPrinter final : public Printer {
 public:
  explicit SystemPrinter(const Environment& env) : env_(env) {}
  bool ready(int port) override;
  bool print(int port, std::string_view bytes) override;
  std::string pathFor(int port) const;

 private:
  const Environment& env_;
};

class FakePrinter final : public Printer {
 public:
  bool isReady = true;
  std::vector<std::string> printed;
  bool ready(int) override { return isReady; }
  bool print(int, std::string_view bytes) override {
    if (!isReady) return false;
    printed.emplace_back(bytes);
    return true;
  }
};

}  // namespace platform

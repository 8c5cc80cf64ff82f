// The transfer program's result: the first line of the file DSZLOG names,
// in the DSZ format (column 1 the status code, 20-23 characters per second,
// 30-31 the number of errors).
#pragma once

#include <string>
#include <string_view>

namespace door {

inline constexpr std::size_t kDszLineMax = 128;

struct TransferResult {
  bool success = false;
  std::string errors = "0";
  std::string cps;
  bool carrierLost = false;
  std::string doorVerb = " Aborted -- ";
  std::string callerVerb = " Aborted using ";
};

// The first line of the log's bytes: up to the first CR or LF, at most 128
// characters, upper case, a Ctrl-Z at its end dropped.
std::string dszFirstLine(std::string_view bytes);
// The result a first line reports. "L": carrier lost, "E": error, any other
// code success; an empty line reports nothing and counts as aborted.
TransferResult parseDszLine(std::string_view firstLine);
// The result of the file `path`: a missing file is an abort with 0 errors.
TransferResult readDszLog(const std::string& path);

}  // namespace door

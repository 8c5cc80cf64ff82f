#include "door/download/dsz_log.h"

#include "door/session/text_fields.h"
#include "platform/files.h"

namespace door {

namespace {

// Columns `from`..`to` (from 1) of a line, as far as the line reaches.
std::string_view columns(std::string_view line, std::size_t from, std::size_t to) {
  if (line.size() < from) return {};
  return line.substr(from - 1, to - from + 1);
}

}  // namespace

std::string dszFirstLine(std::string_view bytes) {
  std::string_view line = bytes.substr(0, bytes.find_first_of("\r\n"));
  if (line.size() > kDszLineMax) line = line.substr(0, kDszLineMax);
  if (!line.empty() && line.back() == '\x1a') line.remove_suffix(1);
  return upperCase(line);
}

TransferResult parseDszLine(std::string_view line) {
  TransferResult r;
  if (line.empty()) return r;
  r.errors = std::to_string(numericValue(columns(line, 30, 31)));
  const char code = line[0];
  if (code != 'L' && code != 'E') {
    r.success = true;
    r.cps = trimBlanks(columns(line, 20, 23));
    r.doorVerb = " Downloaded ";
    r.callerVerb = " Completed using ";
  } else if (code == 'L') {
    r.carrierLost = true;
  }
  return r;
}

TransferResult readDszLog(const std::string& path) {
  // Only a regular file: a pipe or a device in its place must not hold the door up.
  platform::File file;
  if (!platform::fileExists(path) || file.open(path, platform::File::Mode::Read) != platform::fileerr::kOk)
    return TransferResult{};
  std::string bytes(kDszLineMax + 2, '\0');
  std::size_t got = 0;
  file.read(bytes.data(), bytes.size(), got);
  bytes.resize(got);
  return parseDszLine(dszFirstLine(bytes));
}

}  // namespace door

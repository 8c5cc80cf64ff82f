#include "door/download/protocol_table.h"

#include <string>

#include "door/session/door.h"
#include "door/session/text_fields.h"
#include "platform/files.h"

namespace door {

namespace {

// The next comma-separated field from `at`: leading blanks and tabs
// skipped, trailing blanks kept. `at` moves past the comma.
std::string nextField(std::string_view line, std::size_t& at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  const std::size_t comma = line.find(',', at);
  const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
  std::string field(line.substr(at, end - at));
  at = comma == std::string_view::npos ? line.size() : comma + 1;
  return field;
}

}  // namespace

std::vector<Protocol> parseProtocolTable(std::string_view bytes, bool errorCorrected) {
  std::vector<Protocol> table;
  std::size_t pos = 0;
  bool more = true;
  while (more && pos < bytes.size() && table.size() < kMaxProtocols) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    if (line.size() > kProtocolLineMax) {
      line = line.substr(0, kProtocolLineMax);
      more = false;
    }
    if (!line.empty() && line.back() == '\x1a') line.remove_suffix(1);
    if (line.empty()) break;

    std::size_t at = 0;
    Protocol p;
    p.letter = nextField(line, at);
    const std::string flag = nextField(line, at);
    p.description = nextField(line, at);
    p.bannerBottom = upperCase(nextField(line, at)) == "B";
    if (upperCase(flag) == "Y" && !errorCorrected) continue;
    table.push_back(std::move(p));
  }
  return table;
}

bool loadProtocols(Door& door, DownloadState& state) {
  state.protocols.clear();
  const std::string path = door.programDirectory + "PROTOCOL.DAT";
  platform::File file;
  if (!platform::fileExists(path) || file.open(path, platform::File::Mode::Read) != platform::fileerr::kOk)
    return false;
  // Twenty lines of at most 52 characters fit well within this; the rest of
  // a bigger file is never looked at.
  std::string bytes(4096, '\0');
  std::size_t got = 0;
  file.read(bytes.data(), bytes.size(), got);
  bytes.resize(got);
  state.protocols = parseProtocolTable(bytes, door.session.errorCorrected || door.session.local);
  return true;
}

}  // namespace door

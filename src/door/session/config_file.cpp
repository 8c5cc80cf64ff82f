#include "door/session/config_file.h"

#include "door/session/door.h"
#include "door/session/door_log.h"
#include "door/session/file_error.h"
#include "door/session/session_end.h"
#include "door/session/text_fields.h"
#include "platform/files.h"
#include "platform/replacement_file.h"

namespace door {

namespace {
// A configuration is a few hundred bytes; a longer file is cut here so that
// a wrong path (a device, a huge file) cannot stall the start.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

int readLimited(const std::string& path, std::string& out) {
  if (!platform::fileExists(path)) return platform::fileerr::kNotFound;
  platform::File f;
  if (int e = f.open(path, platform::File::Mode::Read)) return e;
  out.resize(kMaxConfigBytes);
  std::size_t got = 0;
  int e = f.read(out.data(), out.size(), got);
  out.resize(got);
  if (e && e != platform::fileerr::kEndOfFile) return e;
  return platform::fileerr::kOk;
}

// A text value as a line that reads back as the same value. The reader
// drops one end-of-file mark (1Ah) at the end of a line, so a value that
// ends in one gets one more. A CR or LF would end the line early and shift
// every later one; the reader never gives a value holding one, so none is
// written.
std::string fileLine(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 1);
  for (char c : value)
    if (c != '\r' && c != '\n') out += c;
  if (!out.empty() && out.back() == '\x1a') out += '\x1a';
  return out;
}
}  // namespace

void applyFixedDropFileName(DoorConfig& c) {
  switch (c.bbsType) {
    case bbs::PcBoard: c.dropFileName = "PCBOARD.SYS"; break;
    case bbs::PcBoardSys:
      if (c.dropFileName.empty()) c.dropFileName = "PCBOARD.SYS";
      break;
    case bbs::DoorSys:
    case bbs::Wildcat: c.dropFileName = "DOOR.SYS"; break;
    case bbs::SfDoors: c.dropFileName = "SFDOORS.DAT"; break;
    case bbs::Door32: c.dropFileName = "DOOR32.SYS"; break;
    default: break;
  }
}

void useBbsType(DoorConfig& c, int bbsType) {
  if (bbsType < 1 || bbsType > bbs::kLastType || bbsType == c.bbsType) return;
  c.bbsType = bbsType;
  c.dropFileName.clear();
  applyFixedDropFileName(c);
}

DoorConfig parseConfig(std::string_view bytes) {
  std::vector<std::string> l = configLines(bytes, kConfigLines);
  auto text = [&](std::size_t n) { return lineAt(l, n); };
  auto num = [&](std::size_t n) { return static_cast<int>(numericValue(lineAt(l, n))); };
  DoorConfig c;
  c.bbsType = num(1);
  c.systemName = text(2);
  c.idleMinutes = num(3);
  c.flowControl = num(4);
  c.listDirectory = text(5);
  c.downloadEnabled = num(6);
  c.downloadSecurity = numericValue(text(7));
  c.downloadDirectory = text(8);
  c.searchingMessage = num(9);
  c.reserved10 = text(10);
  c.dropFileName = text(11);
  c.separatorType = num(12);
  c.fastSearch = text(13);
  for (std::size_t p = 0; p < kExtraComPorts; ++p) {
    c.comBase[p] = text(14 + 2 * p);
    c.comIrq[p] = num(15 + 2 * p);
  }
  c.reserved26 = text(26);
  c.useFossil = num(27);
  applyFixedDropFileName(c);
  return c;
}

std::string formatConfig(const DoorConfig& c) {
  std::string out;
  auto text = [&](std::string_view s) { out += fileLine(s) + "\r\n"; };
  auto num = [&](long v) { out += std::to_string(v) + "\r\n"; };
  num(c.bbsType);
  text(c.systemName);
  num(c.idleMinutes);
  num(c.flowControl);
  text(c.listDirectory);
  num(c.downloadEnabled);
  num(c.downloadSecurity);
  text(c.downloadDirectory);
  num(c.searchingMessage);
  text(c.reserved10);
  text(c.dropFileName);
  num(c.separatorType);
  text(c.fastSearch);
  for (std::size_t p = 0; p < kExtraComPorts; ++p) {
    text(c.comBase[p]);
    num(c.comIrq[p]);
  }
  text(c.reserved26);
  num(c.useFossil);
  return out;
}

void configUnusable(Door& door, const std::string& message, bool log) {
  platform::TextScreen& s = *door.sys.screen;
  s.bell();
  int row = s.cursorRow();
  // A long path goes on over the next rows rather than off the screen.
  const auto width = static_cast<std::size_t>(s.cols());
  for (std::size_t at = 0; at < message.size() || at == 0; at += width) {
    if (++row > s.rows()) {
      s.scrollUp(1, s.rows());
      row = s.rows();
    }
    s.write(row, 1, message.substr(at, width), 15);
  }
  s.setCursor(std::min(row + 2, s.rows()), 1);
  s.flush();
  // The sysop who finds that callers got no door learns why from the log.
  door.logFailuresQuiet = true;
  if (log) writeDoorLog(door, " " + logSafeText(message) + eventStamp(door));
  endProgram(door);
}

void readConfig(Door& door, const std::string& path) {
  std::string bytes;
  const int error = readLimited(path, bytes);
  if (error == platform::fileerr::kNotFound || error == platform::fileerr::kPathNotFound)
    configUnusable(door, path + " not found - terminating", false);
  if (error != platform::fileerr::kOk) configUnusable(door, fileErrorMessage(path, error) + " - terminating");
  // A door session or "/REG" needs the settings; the maintenance program
  // starts from an empty file as from a new one.
  if (bytes.empty() && !door.localMaintenance) configUnusable(door, path + " is empty - terminating");
  door.config = parseConfig(bytes);
  useBbsType(door.config, door.bbsTypeOption);
}

int writeConfig(const DoorConfig& config, const std::string& path) {
  return platform::replaceWholeFile(path, formatConfig(config));
}

}  // namespace door

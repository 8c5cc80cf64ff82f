#include "door/session/pcboard_files.h"

#include "door/session/text_fields.h"

namespace door {

namespace {
// The bytes of a field, as many as the data holds.
std::string_view field(std::string_view bytes, std::size_t offset, std::size_t width) {
  if (offset >= bytes.size()) return {};
  return bytes.substr(offset, width);
}

bool hasBytes(std::string_view bytes, std::size_t offset, std::size_t width) {
  return offset + width <= bytes.size();
}

std::uint8_t byteAt(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]);
}

std::int16_t word16(std::string_view bytes, std::size_t offset) {
  auto v = static_cast<std::uint16_t>(byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8));
  return static_cast<std::int16_t>(v);
}

// A 16-bit count that PCBoard keeps unsigned.
std::int32_t unsigned16(std::string_view bytes, std::size_t offset) {
  std::int32_t v = word16(bytes, offset);
  return v < 0 ? v + 65536 : v;
}

bool flagOn(std::string_view text) { return numericValue(text) != 0; }
}  // namespace

void parsePcboardSys(std::string_view b, int bbsType, CallerSession& s) {
  const bool extended = bbsType == 1 && b.size() > 128;
  if (hasBytes(b, 0, 2)) s.localDisplay = flagOn(field(b, 0, 2));
  if (extended) s.printerEcho = flagOn(field(b, 2, 2));
  if (hasBytes(b, 4, 2)) s.pageBell = flagOn(field(b, 4, 2));
  if (hasBytes(b, 6, 2)) s.callerAlarm = flagOn(field(b, 6, 2));
  if (hasBytes(b, 8, 1)) s.sysopFlag = std::string(field(b, 8, 1));
  if (hasBytes(b, 9, 2)) s.errorCorrected = flagOn(field(b, 9, 2));
  if (hasBytes(b, 11, 1)) s.graphics = field(b, 11, 1) == "Y";
  s.dteSpeed = upperCase(trimBlanks(field(b, 13, 5)));
  s.connectSpeed = upperCase(trimBlanks(field(b, 18, 5)));
  if (hasBytes(b, 23, 2)) s.userRecord = word16(b, 23);
  s.firstName = trimBlanks(field(b, 25, 15));
  if (hasBytes(b, 65, 1)) s.conference = byteAt(b, 65);
  s.fullName = std::string(field(b, 84, 25));
  if (hasBytes(b, 109, 2)) s.minutesAllowed = word16(b, 109);
  if (hasBytes(b, 111, 1)) {
    int node = byteAt(b, 111);
    if (node == 255 && b.size() >= 2) node = word16(b, b.size() - 2);
    s.node = static_cast<std::int16_t>(node);
  }
  if (hasBytes(b, 125, 1)) s.comPort = numericValue16(field(b, 125, 1));
  if (extended) {
    s.ansiCapable = byteAt(b, 128) == 1;
    s.ansiKnown = true;
    if (hasBytes(b, 142, 2)) s.conference = unsigned16(b, 142);
  }
  s.portNumber = s.comPort;
  s.local = s.comPort == 0 || s.connectSpeed.find("LOCAL") != std::string::npos;
}

PcboardDat parsePcboardDat(std::string_view bytes, CallerSession& s) {
  std::vector<std::string> l = configLines(bytes, 119);
  PcboardDat dat;
  dat.usersFile = lineAt(l, 29);
  s.bbsLogPath = lineAt(l, 30);
  if (s.node >= 1) s.bbsLogPath += std::to_string(s.node);
  s.downloadLogPath = lineAt(l, 46);
  dat.subscriptionMode = numericValue(lineAt(l, 81)) != 0;
  s.printerPort = numericValue(lineAt(l, 119));
  if (s.printerPort == 0) s.printerEcho = false;
  return dat;
}

std::int64_t usersRecordOffset(std::int16_t userRecord) {
  return userRecord >= 1 ? (static_cast<std::int64_t>(userRecord) - 1) * kUsersRecordSize : 0;
}

void applyUsersRecord(std::string_view r, bool subscriptionMode, platform::CalendarDate today,
                      CallerSession& s) {
  if (hasBytes(r, 25, 1)) s.location = trimBlanks(field(r, 25, 24));
  if (hasBytes(r, 87, 6)) {
    std::string_view d = field(r, 87, 6);
    s.lastDateOn = "(" + std::string(d.substr(2, 2)) + "-" + std::string(d.substr(4, 2)) + "-" +
                   std::string(d.substr(0, 2)) + ")";
  }
  if (hasBytes(r, 99, 1)) s.protocolLetter = std::string(field(r, 99, 1));
  if (hasBytes(r, 107, 1)) s.securityLevel = byteAt(r, 107);
  if (hasBytes(r, 108, 2)) s.timesOn = unsigned16(r, 108);
  if (subscriptionMode && hasBytes(r, 185, 7)) {
    std::string_view expiry = field(r, 185, 6);
    std::int32_t expiryDate = numericValue(expiry);
    std::int32_t todayDate = (today.year % 100) * 10000 + today.month * 100 + today.day;
    if (expiryDate != 0 && numericValue(expiry.substr(0, 2)) >= 90 && todayDate > expiryDate) {
      s.securityLevel = byteAt(r, 191);
    }
  }
}

}  // namespace door

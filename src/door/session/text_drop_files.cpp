#include "door/session/text_drop_files.h"

#include <algorithm>

#include "door/session/door_config.h"
#include "door/session/text_fields.h"

namespace door {

namespace {
using Lines = std::vector<std::string>;

bool startsWith(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }
bool contains(const std::string& s, std::string_view p) { return s.find(p) != std::string::npos; }

// "COM1:" / "COM1": the port is the value of the 4th character.
std::int16_t portFromText(const std::string& text) {
  return text.size() >= 4 ? numericValue16(text.substr(3, 1)) : std::int16_t{0};
}

// Gives the field of line n to `apply` only when the file reached that line.
template <class F>
void at(const Lines& l, std::size_t n, F apply) {
  if (n <= l.size()) apply(l[n - 1]);
}

void parseDoorSys(const Lines& l, bool wildcat, CallerSession& s) {
  at(l, 1, [&](const std::string& v) { s.comPort = portFromText(v); });
  at(l, 2, [&](const std::string& v) { s.connectSpeed = v; });
  at(l, 4, [&](const std::string& v) { s.node = numericValue16(v); });
  at(l, 5, [&](const std::string& v) { s.dteSpeed = v; });
  at(l, 6, [&](const std::string& v) { if (startsWith(upperCase(v), "N")) s.localDisplay = false; });
  at(l, 8, [&](const std::string& v) { if (startsWith(upperCase(v), "Y")) s.pageBell = true; });
  at(l, 9, [&](const std::string& v) { if (startsWith(upperCase(v), "Y")) s.callerAlarm = true; });
  at(l, 10, [&](const std::string& v) {
    s.fullName = upperCase(v);
    s.firstName = recaseName(firstWord(trimBlanks(s.fullName)));
  });
  at(l, 11, [&](const std::string& v) { s.location = v; });
  at(l, 15, [&](const std::string& v) { s.securityLevel = numericValue(v); });
  at(l, 16, [&](const std::string& v) { s.timesOn = numericValue(v); });
  at(l, 17, [&](const std::string& v) { if (!v.empty()) s.lastDateOn = "(" + v + ")"; });
  at(l, 19, [&](const std::string& v) { s.minutesAllowed = numericValue16(v); });
  at(l, 20, [&](const std::string& v) { if (startsWith(upperCase(v), "GR")) s.graphics = true; });
  at(l, 24, [&](const std::string& v) { s.conference = numericValue(v); });
  at(l, 27, [&](const std::string& v) { s.protocolLetter = v.substr(0, 1); });
  if (wildcat) {
    at(l, 34, [&](const std::string& v) {
      std::string dir = v;
      if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
      s.bbsLogPath = dir + "ACTIVITY." + zeroPadded(s.node, 3);
    });
  }
  at(l, 38, [&](const std::string& v) { if (startsWith(upperCase(v), "Y")) s.errorCorrected = true; });
  if (wildcat) {
    at(l, 39, [&](const std::string& v) {
      if (startsWith(upperCase(v), "Y")) s.ansiCapable = s.ansiKnown = true;
    });
  }
}

void parseDorinfo(const Lines& l, bool anyGraphics, CallerSession& s) {
  at(l, 4, [&](const std::string& v) { s.comPort = portFromText(v); });
  if (s.comPort != 0) {
    at(l, 5, [&](const std::string& v) {
      s.connectSpeed = s.dteSpeed = firstWord(v);
      if (contains(v, "-R")) s.errorCorrected = true;
    });
  }
  std::string first = lineAt(l, 7);
  at(l, 7, [&](const std::string& v) { s.firstName = recaseName(trimBlanks(v)); });
  at(l, 8, [&](const std::string& v) { s.fullName = first + " " + v; });
  at(l, 9, [&](const std::string& v) { s.location = v; });
  at(l, 10, [&](const std::string& v) {
    std::int32_t g = numericValue(v);
    if (anyGraphics ? g != 0 : g == 2) s.graphics = true;
  });
  at(l, 11, [&](const std::string& v) { s.securityLevel = numericValue(v); });
  at(l, 12, [&](const std::string& v) { s.minutesAllowed = numericValue16(v); });
}

void parseSfDoors(const Lines& l, CallerSession& s) {
  bool local = false;
  at(l, 2, [&](const std::string& v) { s.fullName = upperCase(v); });
  at(l, 4, [&](const std::string& v) { s.firstName = v; });
  at(l, 5, [&](const std::string& v) {
    s.connectSpeed = v;
    if (numericValue(v) == 0) local = true;
  });
  at(l, 6, [&](const std::string& v) { s.comPort = numericValue16(v); });
  at(l, 7, [&](const std::string& v) { s.minutesAllowed = numericValue16(v); });
  at(l, 10, [&](const std::string& v) { if (contains(v, "TRUE")) s.graphics = true; });
  at(l, 11, [&](const std::string& v) { s.securityLevel = numericValue(v); });
  at(l, 20, [&](const std::string& v) { s.dteSpeed = v; });
  at(l, 21, [&](const std::string& v) { if (contains(v, "TRUE")) s.errorCorrected = true; });
  at(l, 24, [&](const std::string& v) { s.node = numericValue16(v); });
  at(l, 32, [&](const std::string& v) { s.location = upperCase(v); });
  if (local) s.comPort = 0;
}

bool startsWithDigit(const std::string& v) {
  const std::string t = trimBlanks(v);
  return !t.empty() && t[0] >= '0' && t[0] <= '9';
}

// The emulation line: a number (0 plain text; ANSI, Avatar, RIP and the
// rest all understand ANSI colour and cursor), or its name, as Maximus
// writes it ("ASCII" or "ANSI").
bool emulationIsAnsi(const std::string& v) {
  const std::string t = upperCase(trimBlanks(v));
  if (startsWithDigit(t)) return numericValue(t) >= 1;
  for (std::string_view name : {"ANSI", "AVATAR", "AVT", "RIP"})
    if (startsWith(t, name)) return true;
  return false;
}

// DOOR32.SYS names no COM port: line 1 says what line 2's handle is (0 no
// line, 1 a serial line, 2 a telnet socket), and on Linux the handle is a
// descriptor the door inherits. WWIV on Linux writes comm type 0 for every
// session and its caller's telnet socket as the handle; a handle past the
// standard streams that is a socket here is taken as such a caller. Any
// other comm type is a local session. Synchronet's comm type 2 handle is
// the door's end of a loopback pair of its own: Synchronet itself speaks
// telnet to the caller on the far side and doubles every 255 it passes, so
// the door must neither negotiate nor escape there. The file names no
// protocol; the caller's default is Zmodem, so that Enter at the protocol
// prompt downloads.
void parseDoor32(const Lines& l, bool (*handleIsSocket)(int), CallerSession& s) {
  const std::int32_t commType = numericValue(lineAt(l, 1));
  const std::string handle = lineAt(l, 2);
  const std::int32_t fd = startsWithDigit(handle) ? numericValue(handle) : -1;
  const bool socketOfLocalType = commType == 0 && fd > 2 && handleIsSocket != nullptr && handleIsSocket(fd);
  const std::string software = upperCase(trimBlanks(lineAt(l, 4)));
  s.dropFileLine.clear();
  s.dropFileTelnet = false;
  s.dropFileHandleMust = CallerSession::HandleMust::Nothing;
  if (((commType == 1 || commType == 2) && fd >= 0) || socketOfLocalType) {
    s.dropFileLine = "fd:" + std::to_string(fd);
    s.dropFileTelnet = commType != 1 && !startsWith(software, "SYNCHRONET");
    s.dropFileHandleMust =
        commType == 1 ? CallerSession::HandleMust::BeSocketOrTerminal : CallerSession::HandleMust::BeSocket;
    s.dropFileCommType = commType;
  }
  s.protocolLetter = "Z";
  at(l, 3, [&](const std::string& v) { s.connectSpeed = s.dteSpeed = trimBlanks(v); });
  std::string name = trimBlanks(lineAt(l, 6));
  if (name.empty()) name = trimBlanks(lineAt(l, 7));
  if (!name.empty()) {
    s.fullName = name;
    s.firstName = recaseName(firstWord(name));
  }
  at(l, 8, [&](const std::string& v) { s.securityLevel = numericValue(v); });
  // WWIV writes the time left in seconds (its BBS id, line 4, begins "WWIV").
  const bool secondsLeft = startsWith(software, "WWIV");
  at(l, 9, [&](const std::string& v) {
    const std::int32_t left = secondsLeft ? numericValue(v) / 60 : numericValue(v);
    s.minutesAllowed = static_cast<std::int16_t>(std::clamp<std::int32_t>(left, -32768, 32767));
  });
  at(l, 10, [&](const std::string& v) {
    s.graphics = emulationIsAnsi(v);
    s.ansiCapable = s.graphics;
    s.ansiKnown = true;
  });
  at(l, 11, [&](const std::string& v) { s.node = numericValue16(v); });
  s.comPort = 0;
}
}  // namespace

std::size_t dropFileLineCount(int bbsType) {
  switch (bbsType) {
    case bbs::DoorSys: return 38;
    case bbs::Wildcat: return 39;
    case bbs::DorinfoGr2:
    case bbs::DorinfoNonZero: return 12;
    case bbs::SfDoors: return 32;
    case bbs::Door32: return 11;
    default: return 0;
  }
}

void parseTextDropFile(std::string_view bytes, int bbsType, CallerSession& s, bool (*handleIsSocket)(int)) {
  Lines l = dropFileLines(bytes, dropFileLineCount(bbsType));
  switch (bbsType) {
    case bbs::DoorSys: parseDoorSys(l, false, s); break;
    case bbs::Wildcat: parseDoorSys(l, true, s); break;
    case bbs::DorinfoGr2: parseDorinfo(l, false, s); break;
    case bbs::DorinfoNonZero: parseDorinfo(l, true, s); break;
    case bbs::SfDoors: parseSfDoors(l, s); break;
    case bbs::Door32: parseDoor32(l, handleIsSocket, s); break;
    default: return;
  }
  s.portNumber = s.comPort;
  s.local = s.comPort == 0 && s.dropFileLine.empty();
}

std::string dorinfoFileName(const std::string& word3) {
  std::int32_t n = numericValue(word3);
  return "DORINFO" + ((n < 1 || n >= 100) ? std::string("1") : word3) + ".DEF";
}

std::vector<std::string> dorinfoFileNames(const std::string& word3) {
  std::vector<std::string> names{dorinfoFileName(word3)};
  const std::int32_t n = numericValue(word3);
  if (n >= 10 && n <= 35) names.push_back("DORINFO" + std::string(1, static_cast<char>('A' + (n - 10))) + ".DEF");
  for (const char* fixed : {"DORINFO1.DEF", "DORINFO.DEF"})
    if (std::find(names.begin(), names.end(), fixed) == names.end()) names.emplace_back(fixed);
  return names;
}

}  // namespace door

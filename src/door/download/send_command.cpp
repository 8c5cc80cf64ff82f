#include "door/download/send_command.h"

#include "door/session/door.h"
#include "platform/files.h"
#include "platform/line_address.h"

namespace door {

namespace {

std::string withoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

LineHandover lineHandoverFor(const platform::CallerLine* line, const platform::LineRequest& request) {
  LineHandover h;
  if (line == nullptr) return h;
  const platform::LineAddress address = platform::parseLineAddress(request.lineName);
  if (address.kind == platform::LineAddress::Kind::kStdio) {
    h.argument = "stdio";
    h.stdio = true;
  } else if (const int fd = line->connectionFd(); fd >= 0) {
    h.argument = std::to_string(platform::kLineDescriptor);
    h.lineFd = fd;
  } else if (address.kind == platform::LineAddress::Kind::kDevice) {
    h.argument = platform::hostPath(address.path.empty() ? request.lineName : address.path);
  }
  return h;
}

platform::RelayLine relayLineFor(const platform::CallerLine* line, const platform::LineRequest& request) {
  if (line == nullptr) return {};
  const platform::LineAddress address = platform::parseLineAddress(request.lineName);
  platform::RelayLine r;
  r.telnet = request.telnet;
  r.hangupSignal = address.kind != platform::LineAddress::Kind::kDevice;
  r.watchCarrier = address.kind == platform::LineAddress::Kind::kDevice;
  if (address.kind == platform::LineAddress::Kind::kStdio) {
    r.in = 0;
    r.out = 1;
    return r;
  }
  // A device's descriptor is the one the door reads; a socket's the one
  // that carries the call.
  const int fd = address.kind == platform::LineAddress::Kind::kDevice ? line->pollFd() : line->connectionFd();
  if (fd < 0) return {};
  r.in = r.out = fd;
  return r;
}

LineHandover relayHandover(int programFd) {
  LineHandover h;
  h.argument = std::to_string(platform::kLineDescriptor);
  h.lineFd = programFd;
  h.relayed = true;
  return h;
}

std::vector<std::string> sendArguments(const Door& door, const std::string& filePath, const std::string& letter,
                                       const LineHandover& line) {
  const CallerSession& s = door.session;
  const bool local = s.local;
  return {"/bin/sh",
          platform::hostPath(door.programDirectory + "SEND.BAT"),
          local ? std::string("9600") : withoutLeadingBlanks(s.connectSpeed),
          local ? std::string("0") : std::to_string(s.portNumber),
          withoutLeadingBlanks(filePath),
          withoutLeadingBlanks(letter),
          local ? std::string() : withoutLeadingBlanks(s.baseText),
          local ? std::string() : withoutLeadingBlanks(s.irqText),
          withoutLeadingBlanks(s.dteSpeed),
          line.argument};
}

platform::RunOptions sendRunOptions(const LineHandover& line) {
  platform::RunOptions o;
  o.stdinFromNull = !line.stdio;
  o.lineFd = line.lineFd;
  o.ownGroup = line.relayed;
  o.discardOutput = line.relayed;
  return o;
}

}  // namespace door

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
  if (line == nullptr || !request.telnet) return {};
  const platform::LineAddress address = platform::parseLineAddress(request.lineName);
  if (address.kind == platform::LineAddress::Kind::kStdio) return {0, 1};
  if (address.kind == platform::LineAddress::Kind::kDevice) return {};
  const int fd = line->connectionFd();
  if (fd < 0) return {};
  return {fd, fd};
}

LineHandover relayHandover(int programFd) {
  LineHandover h;
  h.argument = std::to_string(platform::kLineDescriptor);
  h.lineFd = programFd;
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
  return o;
}

}  // namespace door

#include "platform/line_address.h"

#include <charconv>

namespace platform {

namespace {

bool parseNumber(std::string_view text, int lo, int hi, int& out) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc{} || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

LineAddress parseLineAddress(std::string_view text) {
  LineAddress s;
  if (text.empty()) return s;
  if (text == "stdio") {
    s.kind = LineAddress::Kind::kStdio;
    return s;
  }
  if (text.starts_with("fd:")) {
    if (parseNumber(text.substr(3), 0, 1 << 30, s.fd)) s.kind = LineAddress::Kind::kFd;
    return s;
  }
  if (text.starts_with("unix:")) {
    s.path = std::string(text.substr(5));
    if (!s.path.empty()) s.kind = LineAddress::Kind::kUnix;
    return s;
  }
  if (text.starts_with("tcp:")) {
    std::string_view rest = text.substr(4);
    std::string_view host = "127.0.0.1";
    std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos) {
      host = rest.substr(0, colon);
      rest = rest.substr(colon + 1);
      if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
      if (host.empty()) return s;
    }
    if (!parseNumber(rest, 1, 65535, s.port)) return s;
    s.host = std::string(host);
    s.kind = LineAddress::Kind::kTcp;
    return s;
  }
  s.kind = LineAddress::Kind::kDevice;
  s.path = std::string(text);
  return s;
}

}  // namespace platform

#include "platform/line_choice.h"

#include <cctype>

#include "platform/environment.h"

namespace platform {

namespace {

std::string trimmed(std::string s) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && blank(s[i])) ++i;
  return s.substr(i);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool lineForcedByEnvironment(const Environment& env) {
  return !trimmed(env.getOr("NOVRADEX_LINE", "")).empty();
}

bool lineNamedByEnvironment(const Environment& env, int comPort) {
  if (lineForcedByEnvironment(env)) return true;
  if (comPort < 1 || comPort > 8) return false;
  return !trimmed(env.getOr("NOVRADEX_COM" + std::to_string(comPort), "")).empty();
}

std::string lineSpecFor(const Environment& env, int comPort) {
  if (lineForcedByEnvironment(env)) return trimmed(env.getOr("NOVRADEX_LINE", ""));
  if (comPort < 1) return {};
  std::string named = trimmed(env.getOr("NOVRADEX_COM" + std::to_string(comPort), ""));
  if (!named.empty()) return named;
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

LineRequest lineRequestFor(const Environment& env, int comPort, int flowControl) {
  LineRequest r;
  r.lineName = lineSpecFor(env, comPort);
  r.flowControl = flowControl;
  r.telnet = trimmed(env.getOr("NOVRADEX_TELNET", "")) == "1";
  std::string charset = lower(trimmed(env.getOr("NOVRADEX_CHARSET", "")));
  r.utf8 = charset == "utf8" || charset == "utf-8";
  return r;
}

}  // namespace platform

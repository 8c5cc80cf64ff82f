#include "door/download/archive_testkit.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace door::testkit {

namespace {

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

bool haveProgram(const std::string& name) {
  return run("command -v " + quoted(name) + " >/dev/null 2>&1");
}

void writeFile(const std::string& dir, const std::string& name, const std::string& bytes,
               const std::string& stamp) {
  std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  if (!stamp.empty()) setStamp(path, stamp);
}

void setStamp(const std::string& path, const std::string& stamp) {
  run("touch -d " + quoted(stamp) + " " + quoted(path));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool makeZip(const std::string& dir, const std::string& archive, const std::vector<std::string>& names,
             const std::string& options) {
  std::string cmd = "cd " + quoted(dir) + " && zip -q -X " + options + " " + quoted(archive);
  for (const auto& n : names) cmd += " " + quoted(n);
  return run(cmd + " >/dev/null 2>&1");
}

bool makeArj(const std::string& dir, const std::string& archive, const std::vector<std::string>& names,
             const std::string& options) {
  std::string cmd = "cd " + quoted(dir) + " && arj a -y " + options + " " + quoted(archive);
  for (const auto& n : names) cmd += " " + quoted(n);
  return run(cmd + " >/dev/null 2>&1");
}

}  // namespace door::testkit

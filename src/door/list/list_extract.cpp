#include "door/list/list_extract.h"

namespace door {

namespace {

// A path never reaches an extractor looking like an option.
std::string notAnOption(std::string path) {
  if (!path.empty() && path.front() == '-') path.insert(0, "./");
  return path;
}

}  // namespace

std::string literalMemberPattern(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '*' || c == '?' || c == '[' || c == ']') out += '\\';
    out += c;
  }
  return out;
}

std::vector<std::string> extractorArgv(const ExtractRequest& r) {
  std::string dir = r.listDirectory.empty() ? std::string("./") : r.listDirectory;
  if (dir.back() != '/') dir += '/';
  dir = notAnOption(dir);
  std::vector<std::string> argv;
  if (r.kind == ArchiveKind::Zip) {
    // -o overwrite without asking, -qq quiet, -j no directories from the archive.
    argv = {"unzip", "-o", "-qq", "-j", notAnOption(r.archivePath)};
    for (const auto& m : r.members) argv.push_back(literalMemberPattern(m));
    argv.push_back("-d");
    argv.push_back(dir);
  } else {
    // e: extract without paths; -y: yes to every question.
    argv = {"arj", "e", "-y", notAnOption(r.archivePath), dir};
    for (const auto& m : r.members) argv.push_back(literalMemberPattern(m));
  }
  return argv;
}

int extractMembers(platform::CommandRunner& runner, const ExtractRequest& request) {
  platform::RunOptions options;
  options.stdinFromNull = true;
  options.discardOutput = true;
  return runner.run(extractorArgv(request), options);
}

}  // namespace door

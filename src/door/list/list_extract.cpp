#include "door/list/list_extract.h"

#include "platform/replacement_file.h"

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

std::vector<std::string> extractorArgv(const MemberRequest& r) {
  if (r.kind == ArchiveKind::Zip) {
    // -p: the member's bytes to standard output, as stored (no conversion,
    // a link's text rather than a link); -qq: no messages.
    return {"unzip", "-p", "-qq", notAnOption(r.archivePath), literalMemberPattern(r.member)};
  }
  // e -jw: extract into the named file, here the door's data channel; -y:
  // yes to every question; -i: no progress; -2h: no hard links. Without -a1
  // a link or device member is never made.
  return {"arj", "e", "-y", "-i", "-2h", notAnOption(r.archivePath), "-jw" + platform::dataDescriptorName(),
          literalMemberPattern(r.member)};
}

platform::DataChannel extractorChannel(ArchiveKind kind) {
  return kind == ArchiveKind::Zip ? platform::DataChannel::StandardOutput : platform::DataChannel::NamedDescriptor;
}

std::int64_t extractMember(platform::CommandRunner& runner, const MemberRequest& request, const MemberTarget& target) {
  platform::ReplacementFile out;
  if (out.create(target.path) != platform::fileerr::kOk) return -1;
  platform::RunOptions options;
  options.stdinFromNull = true;
  options.noTerminal = true;
  // The door writes every byte itself: the extractors do not all notice a
  // write that fails (unzip -p goes on past a full disk), the door does.
  int writeError = platform::fileerr::kOk;
  std::int64_t size = 0;
  const int status = runner.runReading(extractorArgv(request), options, extractorChannel(request.kind),
                                       [&](std::string_view bytes) {
                                         writeError = out.write(bytes);
                                         size += static_cast<std::int64_t>(bytes.size());
                                         return writeError == platform::fileerr::kOk;
                                       });
  if (status != 0 || writeError != platform::fileerr::kOk) return -1;
  if (size == 0 && target.mustHaveBytes) return -1;
  if (out.commit(target.stamp) != platform::fileerr::kOk) return -1;
  return size;
}

}  // namespace door

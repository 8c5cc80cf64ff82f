#include "door/session/early_drop_file_line.h"

#include "door/session/caller_session.h"
#include "door/session/command_options.h"
#include "door/session/config_file.h"
#include "door/session/door_config.h"
#include "door/session/start_door.h"
#include "door/session/text_drop_files.h"
#include "platform/files.h"
#include "platform/inherited_socket.h"

namespace door {

namespace {
// Both files are a few hundred bytes; what lies beyond is never needed here.
constexpr std::size_t kMaxBytes = 16 * 1024;

std::string readStart(const std::string& path) {
  std::string bytes;
  if (!platform::fileExists(path)) return bytes;
  platform::File f;
  if (f.open(path, platform::File::Mode::Read) != 0) return bytes;
  bytes.resize(kMaxBytes);
  std::size_t got = 0;
  f.read(bytes.data(), bytes.size(), got);
  bytes.resize(got);
  return bytes;
}
}  // namespace

std::string dropFileLineBeforeStart(const std::vector<std::string>& args, const std::string& programPath) {
  const CommandOptions options = parseCommandOptions(args);
  const std::vector<TailWord> words = tailWords(options.args);
  if (hasSwitch(words, "/L") || (words.size() >= 2 && isSwitchWord(words[1], "/REG"))) return {};
  const std::vector<std::string> first = commandWords(words);
  if (first[0].empty() || first[1].empty()) return {};
  DoorConfig config = parseConfig(readStart(configPathFor(first[0], programDirectoryOf(programPath))));
  useBbsType(config, options.bbsType);
  if (config.bbsType != bbs::Door32) return {};
  CallerSession s;
  parseTextDropFile(readStart(platform::joinPath(first[1], "DOOR32.SYS")), bbs::Door32, s,
                    platform::isInheritedSocket);
  return s.dropFileLine;
}

}  // namespace door

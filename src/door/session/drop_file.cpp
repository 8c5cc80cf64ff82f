#include "door/session/drop_file.h"

#include "door/session/config_file.h"
#include "door/session/door.h"
#include "door/session/pcboard_files.h"
#include "door/session/session_end.h"
#include "door/session/start_door.h"
#include "door/session/text_drop_files.h"
#include "door/session/text_fields.h"
#include "platform/files.h"
#include "platform/inherited_socket.h"

namespace door {

namespace {
// Drop files are a few hundred bytes; the rest of a longer file is never
// looked at, so a wrong file cannot stall the start.
constexpr std::size_t kMaxDropFileBytes = 64 * 1024;

// Reads up to `limit` bytes from `offset`; a file error number.
int readPart(platform::File& f, std::int64_t offset, std::size_t limit, std::string& out) {
  if (offset > 0) {
    if (int e = f.seek(offset)) return e;
  }
  out.assign(limit, '\0');
  std::size_t got = 0;
  int e = f.read(out.data(), out.size(), got);
  out.resize(got);
  return e;
}

// Opens and reads a whole small file, reporting a failure and ending the run.
std::string readOrExit(Door& door, const std::string& path) {
  platform::File f;
  std::string bytes;
  int e = f.open(path, platform::File::Mode::Read);
  if (!e) e = readPart(f, 0, kMaxDropFileBytes, bytes);
  if (e && e != platform::fileerr::kEndOfFile) {
    reportFileError(door, path, e);
    exitDoor(door);
  }
  return bytes;
}

void readPcboardExtras(Door& door) {
  CallerSession& s = door.session;
  std::string datPath = door.systemDirectory + "PCBOARD.DAT";
  PcboardDat dat = parsePcboardDat(readOrExit(door, datPath), s);

  platform::File users;
  std::string record;
  int e = users.open(dat.usersFile, platform::File::Mode::Read);
  if (!e) e = readPart(users, usersRecordOffset(s.userRecord), kUsersRecordSize, record);
  if (e) {
    reportFileError(door, dat.usersFile, e);
    exitDoor(door);
  }
  applyUsersRecord(record, dat.subscriptionMode, door.sys.clock->date(), s);
}
}  // namespace

std::string dropFileName(const Door& door) {
  switch (door.config.bbsType) {
    case bbs::PcBoard:
    case bbs::PcBoardSys: return door.config.dropFileName;
    case bbs::DoorSys:
    case bbs::Wildcat: return "DOOR.SYS";
    case bbs::DorinfoGr2:
    case bbs::DorinfoNonZero: {
      // The first spelling the system directory holds (in any case); the
      // decimal name, reported as missing, when it holds none.
      const std::vector<std::string> names = dorinfoFileNames(door.word3);
      for (const std::string& name : names)
        if (platform::fileExists(door.systemDirectory + name)) return name;
      return names.front();
    }
    case bbs::SfDoors: return "SFDOORS.DAT";
    case bbs::Door32: return "DOOR32.SYS";
    default: return {};
  }
}

void readDropFile(Door& door) {
  const int type = door.config.bbsType;
  CallerSession& s = door.session;
  // A configuration that names no drop file the door can read (a damaged
  // or hand-written file) is said and logged, not ended in silence.
  if (type < 1 || type > bbs::kLastType)
    configUnusable(door, door.configPath + " has BBS type " + std::to_string(type) + ", not 1 to " +
                             std::to_string(bbs::kLastType) + " - terminating");

  std::string path = door.systemDirectory + dropFileName(door);
  platform::File f;
  if (int e = f.open(path, platform::File::Mode::Read)) {
    reportFileError(door, path, e);
    showUsage(door);
  }
  std::string bytes;
  int e = readPart(f, 0, kMaxDropFileBytes, bytes);
  f.close();
  if (e && e != platform::fileerr::kEndOfFile && type >= 3) {
    reportFileError(door, path, e);
    exitDoor(door);
  }

  if (type == bbs::PcBoard || type == bbs::PcBoardSys) {
    parsePcboardSys(bytes, type, s);
    if (type == bbs::PcBoard) readPcboardExtras(door);
    if (type == bbs::PcBoardSys || s.securityLevel < 1) door.config.downloadSecurity = s.securityLevel;
    return;
  }
  if (type == bbs::DorinfoGr2 || type == bbs::DorinfoNonZero) s.node = numericValue16(door.word3);
  parseTextDropFile(bytes, type, s, platform::isInheritedSocket);
}

}  // namespace door

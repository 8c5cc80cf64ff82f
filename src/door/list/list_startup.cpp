#include "door/list/list_startup.h"

#include <array>
#include <string_view>

#include "common/date_text.h"
#include "common/newest_file.h"
#include "door/io/output_channel.h"
#include "door/list/list_extract.h"
#include "door/list/list_output.h"
#include "door/list/listing_display.h"
#include "door/session/door.h"
#include "door/session/file_error.h"
#include "door/session/session_end.h"

namespace door {

namespace {

constexpr std::size_t kAcceptanceBytes = 512;

[[noreturn]] void failWith(Door& door, std::string text, bool bell) {
  door.exitNote = text;
  printError(door, std::move(text), bell);
  exitDoor(door);
}

void takeListFile(CurrentList& list, const platform::FoundFile& f) {
  list.onDisk = true;
  list.name = f.name;
  list.day = common::dayNumber(f.stamp.date);
  list.dateText = common::dateMMDDYYYY(f.stamp.date);
  list.size = f.size;
  list.newsName = companionName(f.name, "NWS");
  list.textName = companionName(f.name, "TXT");
}

void extractNewerList(Door& door, ListState& st) {
  const DoorConfig& c = door.config;
  const ArchiveDirectory& dir = st.downloads.directory;
  const ListArchiveInfo& archive = st.downloads.listArchive;
  const std::string& member = dir.listMember.name;

  printBlankLine(door);
  door.session.outsideText = true;  // the archive's name is found on disk
  printColoured(door,
                "Extracting new " + member + " from " + archive.name + ", Please wait, " +
                    door.session.firstName + " ...",
                colour::Cyan, true, CallerSession::NoNewline);

  // Each member on its own, the list first: the text and news files are
  // the month's companions and count only when the list came out whole.
  const auto extract = [&](const std::string& stored, const MemberTarget& target) -> std::int64_t {
    if (door.sys.commands == nullptr) return -1;
    const MemberRequest request{archive.kind, platform::hostPath(c.downloadDirectory + archive.name), stored};
    return extractMember(*door.sys.commands, request, target);
  };
  // The list's file date is the member's, so that the next start finds the
  // list as new as the archive's and leaves it alone.
  const platform::FileStamp memberStamp{common::dateOfDayNumber(dir.listMember.day), 0};
  const std::int64_t size =
      extract(dir.listMember.storedName, {c.listDirectory + dir.listMember.storedName, memberStamp, true});
  if (size > 0) {
    if (!dir.textMemberStored.empty())
      extract(dir.textMemberStored, {c.listDirectory + dir.textMemberStored, std::nullopt, false});
    if (!dir.newsMemberStored.empty())
      extract(dir.newsMemberStored, {c.listDirectory + dir.newsMemberStored, std::nullopt, false});
  }
  printBlankLine(door);  // ends the message line
  if (size <= 0) failWith(door, "Error extracting " + member + " from " + archive.name, true);

  CurrentList& list = st.list;
  list.name = member;
  list.day = dir.listMember.day;
  list.dateText = common::dateMMDDYYYY(common::dateOfDayNumber(dir.listMember.day));
  list.size = size;
  list.newsName = dir.newsMember;
  list.textName = dir.textMember;
}

}  // namespace

std::string companionName(const std::string& listName, const char* extension) {
  const std::size_t dot = listName.find('.');
  if (dot == std::string::npos) return listName + "." + extension;
  return listName.substr(0, dot + 1) + extension;
}

void closeList(ListState& state) { state.list.file.close(); }

int reopenList(const std::string& listDirectory, ListState& state) {
  CurrentList& list = state.list;
  const std::string path = listDirectory + list.name;
  // Only a regular file: a name that now leads to a pipe must not hold the door.
  int error = platform::fileExists(path) ? list.file.open(path, platform::File::Mode::Read)
                                          : platform::fileerr::kNotFound;
  if (error == platform::fileerr::kOk) {
    list.size = list.file.size();
    list.lostError = 0;
  } else {
    list.file.close();
    list.lostError = error;
  }
  return error;
}

namespace {

// The file error message for the list, to the logs too when `log`.
void tellListLost(Door& door, const ListState& state, int error, bool log) {
  const std::string path = door.config.listDirectory + state.list.name;
  if (log) {
    reportFileError(door, path, error);
  } else {
    printColoured(door, fileErrorMessage(path, error), colour::Red, true);
  }
}

}  // namespace

void reportListLost(Door& door, ListState& state, int error) {
  const bool first = state.list.lostError == 0;
  state.list.lostError = error;
  tellListLost(door, state, error, first);
}

bool listAvailable(Door& door, ListState& state) {
  if (state.list.file.isOpen()) return true;
  const bool reportedBefore = state.list.lostError != 0;
  const int error = reopenList(door.config.listDirectory, state);
  if (error == platform::fileerr::kOk) return true;
  tellListLost(door, state, error, !reportedBefore);
  return false;
}

void discoverList(Door& door, ListState& st) {
  const DoorConfig& c = door.config;
  // A local test session starts the door again in the same run.
  st.list = CurrentList{};
  st.downloads = DownloadCandidates{};
  st.separator = separatorLine(c.separatorType);
  st.downloads.searcher = lookUpSearcherArchive(c.downloadDirectory);

  if (auto found = common::newestFile(c.listDirectory, "NOVRA*.LST")) {
    takeListFile(st.list, *found);
  } else {
    st.list.onDisk = false;
    if (!hasDownloadDirectory(c.downloadDirectory))
      failWith(door, "NOVRA list not found in " + c.listDirectory, false);
  }

  st.downloads.listArchive = lookUpListArchive(c.downloadDirectory);
  if (!st.downloads.listArchive.missing)
    st.downloads.directory = scanListArchive(c.downloadDirectory, st.downloads.listArchive);
}

void takeUpList(Door& door, ListState& st) {
  const DoorConfig& c = door.config;
  const ListArchiveInfo& archive = st.downloads.listArchive;
  const ArchiveDirectory& dir = st.downloads.directory;

  if (!st.list.onDisk) {
    if (archive.missing) {
      const std::string noList = "No NOVRA list was found in " + c.listDirectory;
      const std::string noArchive = "No download ZIP was found in " + c.downloadDirectory;
      door.exitNote = noList + "\n" + noArchive;
      printError(door, noList, true);
      printColoured(door, noArchive, colour::Red, true);
      exitDoor(door);
    }
    if (dir.unreadable || dir.listMember.name.empty())
      failWith(door, archive.name + " does not contain a NOVRA list", true);
  }

  if (!dir.listMember.name.empty() && (!st.list.onDisk || st.list.day < dir.listMember.day))
    extractNewerList(door, st);

  const std::string path = c.listDirectory + st.list.name;
  if (int err = st.list.file.open(path, platform::File::Mode::Read)) {
    door.exitNote = fileErrorMessage(path, err);
    reportFileError(door, path, err);
    exitDoor(door);
  }

  std::array<char, kAcceptanceBytes> head{};
  std::size_t got = 0;
  st.list.file.seek(0);
  st.list.file.read(head.data(), head.size(), got);
  if (std::string_view(head.data(), got).find("\r\n") == std::string_view::npos)
    failWith(door, "Modified NOVRA lists cannot be used!", false);
  st.list.file.seek(0);
}

void finishListStartup(Door& door, ListState& st) {
  if (door.config.downloadEnabled == 0) st.downloads.listArchive.name = "Unavailable";
}

}  // namespace door

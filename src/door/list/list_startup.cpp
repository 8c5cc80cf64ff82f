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
  printColoured(door,
                "Extracting new " + member + " from " + archive.name + ", Please wait, " +
                    door.session.firstName + " ...",
                colour::Cyan, true, CallerSession::NoNewline);

  ExtractRequest request;
  request.kind = archive.kind;
  request.archivePath = platform::hostPath(c.downloadDirectory + archive.name);
  request.listDirectory = platform::hostPath(c.listDirectory);
  request.members.push_back(dir.listMember.storedName);
  if (!dir.textMemberStored.empty()) request.members.push_back(dir.textMemberStored);
  if (!dir.newsMemberStored.empty()) request.members.push_back(dir.newsMemberStored);
  if (door.sys.commands != nullptr) extractMembers(*door.sys.commands, request);
  printBlankLine(door);  // ends the message line

  const std::int64_t size = platform::fileSize(c.listDirectory + member);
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
  return state.list.file.open(listDirectory + state.list.name, platform::File::Mode::Read);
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
      printError(door, "No NOVRA list was found in " + c.listDirectory, true);
      printColoured(door, "No download ZIP was found in " + c.downloadDirectory, colour::Red, true);
      exitDoor(door);
    }
    if (dir.unreadable || dir.listMember.name.empty())
      failWith(door, archive.name + " does not contain a NOVRA list", true);
  }

  if (!dir.listMember.name.empty() && (!st.list.onDisk || st.list.day < dir.listMember.day))
    extractNewerList(door, st);

  const std::string path = c.listDirectory + st.list.name;
  if (int err = st.list.file.open(path, platform::File::Mode::Read)) {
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

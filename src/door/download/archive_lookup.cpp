/*
 * Finds the list archive and the searcher's archive by name pattern and describes the newest
 * match. Both look-ups return their default "not found" result when no directory is configured or
 * nothing matches. scanListArchive then takes the list look-up's result, so it should follow only
 * a successful one.
 */
#include "door/download/archive_lookup.h"

#include "common/date_text.h"
#include "common/newest_file.h"
#include "common/scramble.h"
#include "door/download/archive_scan.h"

namespace door {

namespace {

// "LOKNOVR." scrambled with the key below.
constexpr char kSearcherBaseKey[] = "\x1d";
const std::string& scrambledSearcherBase() {
  static const std::string s = common::scrambled("LOKNOVR.", kSearcherBaseKey);
  return s;
}

}  // namespace

bool hasDownloadDirectory(const std::string& downloadDirectory) {
  // The comparison is exact: "none" in lower case counts as a directory.
  return !downloadDirectory.empty() && downloadDirectory != "NONE";
}

// Relies on a second scrambling with the same key giving the base back. Its final dot is why the
// look-up appends a bare "ZIP" or "ARJ".
std::string searcherBaseName() { return common::scrambled(scrambledSearcherBase(), kSearcherBaseKey); }

ListArchiveInfo lookUpListArchive(const std::string& downloadDirectory) {
  ListArchiveInfo info;
  if (!hasDownloadDirectory(downloadDirectory)) return info;
  // The first kind with a match ends the loop, so dates are compared only within one kind.
  for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::Arj}) {
    auto found = common::newestFile(downloadDirectory, kind == ArchiveKind::Zip ? "NOVRA*.ZIP" : "NOVRA*.ARJ");
    if (!found) continue;
    info.missing = false;
    info.kind = kind;
    info.name = found->name;
    info.size = found->size;
    info.dateText = common::dateMMDDYYYY(found->stamp.date);
    break;
  }
  return info;
}

SearcherArchiveInfo lookUpSearcherArchive(const std::string& downloadDirectory) {
  SearcherArchiveInfo info;
  if (!hasDownloadDirectory(downloadDirectory)) return info;
  const std::string base = searcherBaseName();
  for (const char* ext : {"ZIP", "ARJ"}) {
    auto found = common::newestFile(downloadDirectory, base + ext);
    if (!found) continue;
    info.present = true;
    info.name = found->name;
    info.size = found->size;
    info.dateText = common::dateMMDDYYYY(found->stamp.date);
    break;
  }
  return info;
}

ArchiveDirectory scanListArchive(const std::string& downloadDirectory, const ListArchiveInfo& archive) {
  // Joined without a separator, so the directory must end in one.
  return scanArchiveFile(downloadDirectory + archive.name, archive.kind);
}

}  // namespace door

// The start-up look-ups of the two download candidates in the download
// directory: the month's list archive and the offline searcher's archive.
#pragma once

#include <cstdint>
#include <string>

#include "door/download/archive_directory.h"

namespace door {

struct ListArchiveInfo {
  bool missing = true;
  ArchiveKind kind = ArchiveKind::Zip;
  std::string name;      // as on disk
  std::int64_t size = 0;
  std::string dateText;  // MM-DD-YYYY
};

struct SearcherArchiveInfo {
  bool present = false;
  std::string name;
  std::int64_t size = 0;
  std::string dateText;  // MM-DD-YYYY
};

// What the start-up found in the download directory, kept for the call.
struct DownloadCandidates {
  ListArchiveInfo listArchive;
  SearcherArchiveInfo searcher;
  ArchiveDirectory directory;  // scan of the list archive
};

// The download directory as configured; empty or "NONE" means none.
bool hasDownloadDirectory(const std::string& downloadDirectory);

// The searcher archive's base name (8 characters ending in a dot).
std::string searcherBaseName();

// Newest NOVRA*.ZIP, else newest NOVRA*.ARJ (never an ARJ while any ZIP is there).
ListArchiveInfo lookUpListArchive(const std::string& downloadDirectory);
// Newest base name + "ZIP", else base name + "ARJ".
SearcherArchiveInfo lookUpSearcherArchive(const std::string& downloadDirectory);
// Scans the list archive found by the look-up (downloadDirectory + name).
ArchiveDirectory scanListArchive(const std::string& downloadDirectory, const ListArchiveInfo& archive);

}  // namespace door

// The list for the whole call: the current list with its open handle, what
// the start-up found in the download directory, and the result display's
// own state between searches.
#pragma once

#include <cstdint>
#include <string>

#include "door/download/archive_lookup.h"
#include "door/list/search_request.h"
#include "door/list/search_results.h"
#include "platform/files.h"

namespace door {

struct Door;

struct CurrentList {
  bool onDisk = false;     // a NOVRA*.LST was found at start-up
  std::string name;        // e.g. NOVRA123.LST ("@FILENAME@")
  std::int32_t day = 0;    // file date as common::dayNumber
  std::string dateText;    // MM-DD-YYYY ("@FILEDATE@")
  std::int64_t size = 0;   // taken at start-up and used by every read
  std::string newsName;    // possibly empty
  std::string textName;
  platform::File file;     // open for reading from the take-up to the end of the door
  int lostError = 0;       // why the list could not be opened again or read, once
                           // reported; 0 while it is there
};

struct ListState {
  CurrentList list;
  DownloadCandidates downloads;  // list archive ("@ZIPNAME@"), searcher archive, archive scan
  std::string separator;         // 79 characters, built at start-up

  // The search the result display is drawing for.
  SearchRequest search;
  bool dotsActive = false;

  // The listings of the caller's last search, for the D command.
  SearchResults results;
};

// The companion file names of a list: everything up to and including the
// first "." of its name, then "NWS" or "TXT".
std::string companionName(const std::string& listName, const char* extension);

// Closes the list file (the end of the door; around a transfer).
void closeList(ListState& state);
// Opens the current list again after a transfer; a file error number, also
// kept as lostError, which the caller reports. The list's size is taken
// again: the sysop's script may have put another list in its place.
int reopenList(const std::string& listDirectory, ListState& state);

// Before a search: whether the list is open. A list that could not be
// opened again is tried once more (it may be back); when it is still not
// there the caller is told with the file error message, which reaches the
// logs only the first time.
bool listAvailable(Door& door, ListState& state);
// After a search that stopped on a read error: tells the caller (and, the
// first time, the logs).
void reportListLost(Door& door, ListState& state, int error);

}  // namespace door

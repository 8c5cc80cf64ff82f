// The list for the whole call: the current list with its open handle, what
// the start-up found in the download directory, and the result display's
// own state between searches.
#pragma once

#include <cstdint>
#include <string>

#include "door/download/archive_lookup.h"
#include "door/list/search_request.h"
#include "platform/files.h"

namespace door {

struct CurrentList {
  bool onDisk = false;     // a NOVRA*.LST was found at start-up
  std::string name;        // e.g. NOVRA123.LST ("@FILENAME@")
  std::int32_t day = 0;    // file date as common::dayNumber
  std::string dateText;    // MM-DD-YYYY ("@FILEDATE@")
  std::int64_t size = 0;   // taken at start-up and used by every read
  std::string newsName;    // possibly empty
  std::string textName;
  platform::File file;     // open for reading from the take-up to the end of the door
};

struct ListState {
  CurrentList list;
  DownloadCandidates downloads;  // list archive ("@ZIPNAME@"), searcher archive, archive scan
  std::string separator;         // 79 characters, built at start-up

  // The search the result display is drawing for.
  SearchRequest search;
  bool dotsActive = false;
};

// The companion file names of a list: everything up to and including the
// first "." of its name, then "NWS" or "TXT".
std::string companionName(const std::string& listName, const char* extension);

// Closes the list file (the end of the door; around a transfer).
void closeList(ListState& state);
// Opens the current list again after a transfer; a file error number.
int reopenList(const std::string& listDirectory, ListState& state);

}  // namespace door

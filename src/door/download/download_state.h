// The download command's state for the call: the protocol table loaded at
// start-up and the file the caller has chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace door {

// One line of PROTOCOL.DAT.
struct Protocol {
  std::string letter;       // compared exactly with the caller's (upper-case) key
  std::string description;
  bool bannerBottom = false;  // "B": the transfer banner on row 23
};

struct TransferEstimate {
  std::int32_t seconds = 0;
  std::string text;  // "3.5 Minutes"
};

struct ChosenDownload {
  int which = 1;  // 1 the list archive, 2 the searcher archive, 3 the caller's search results
  std::string name;
  std::int32_t size = 0;
  TransferEstimate estimate;
  // A file outside the download directory (the search results): its full
  // path, its date (MM-DD-YYYY) and what the logs call it. Empty for the
  // download directory's own files.
  std::string path;
  std::string dateText;
  std::string logName;
};

struct DownloadState {
  static constexpr std::int64_t kMemoryNeeded = 72000;
  std::vector<Protocol> protocols;
  // Memory the transfer program can have, in bytes. On Linux every program
  // gets its own address space, so by default there is always enough.
  std::function<std::int64_t()> freeMemory;
};

}  // namespace door

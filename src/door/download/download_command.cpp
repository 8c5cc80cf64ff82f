/*
 * Takes a download request through its checks in turn: free memory, the SEND.BAT file, something
 * to send, the caller's choice of file and the time left; then the protocol menu takes over. The
 * archives' names and sizes come from the look-ups kept in the list state, while the search
 * results are prepared anew on each request. Answers come back through the session: inputLine
 * leaves the text there, and a pending menu restart has to be tested before that text is used. Two
 * further functions show a chosen file's details and the list archive's contents.
 */
#include "door/download/download_command.h"

#include <algorithm>
#include <limits>
#include <string>

#include "door/download/archive_listing.h"
#include "door/download/protocol_menu.h"
#include "door/download/transfer_estimate.h"
#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/io/paging.h"
#include "door/list/list_output.h"
#include "door/list/list_state.h"
#include "door/list/search_results.h"
#include "door/session/door.h"
#include "door/session/file_error.h"
#include "door/session/main_menu.h"
#include "door/session/minutes_left.h"
#include "door/session/text_fields.h"
#include "platform/files.h"

namespace door {

namespace {

constexpr char kBar = '\xC4';  // CP437 horizontal line

// Text longer than the width is kept whole, so a long name pushes the later columns right but
// loses nothing.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string bars(std::size_t n) { return std::string(n, kBar); }

// Limits the size to 0 through 2147483647. A file of 3221225472 bytes (3 GB) counts as 2147483647,
// where a bare cast would give -1073741824.
std::int32_t size32(std::int64_t size) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, std::numeric_limits<std::int32_t>::max()));
}

std::string fileMenuLine(int number, const std::string& name, std::int64_t size, const std::string& date,
                         const char* what) {
  return "(" + std::to_string(number) + ") " + padded(name, 14) + rightAligned(std::to_string(size), 6) + "   " +
         date + "   " + what;
}

// The caller's search results as a download, when the last search found
// listings and its file is there.
bool resultsDownload(Door& door, ListState& list, ChosenDownload& out) {
  SearchResults& r = list.results;
  // Leaves before `out` is touched, so on false it keeps its initial values.
  if (!prepareResults(r, *door.sys.commands)) return false;
  const std::string path = resultsSendPath(r);
  out.which = 3;
  out.name = r.sendName;
  out.path = platform::hostPath(path);
  out.size = size32(platform::fileSize(path));
  const auto stamp = platform::fileStamp(path);
  // When the file's stamp cannot be read, today's date stands in, so the menu line still has one.
  const platform::CalendarDate date = stamp ? stamp->date : door.sys.clock->wallNow().date;
  out.dateText = zeroPadded(date.month, 2) + "-" + zeroPadded(date.day, 2) + "-" + zeroPadded(date.year, 4);
  out.logName = r.sendName + " (search results)";
  return true;
}

// The file menu when there is more than the list archive: 1 when the list
// archive is there, 2 when the searcher archive is, 3 after a search that
// found listings; 0 for none.
int chooseFile(Door& door, const ListState& list, const ChosenDownload* results) {
  CallerSession& s = door.session;
  const DownloadCandidates& d = list.downloads;
  // The same string serves as hot keys and as the test of the answer, so a file that is not
  // offered cannot be picked. List archive and results without the searcher give "13".
  std::string keys;
  if (!d.listArchive.missing) keys += "1";
  if (d.searcher.present) keys += "2";
  if (results != nullptr) keys += "3";
  for (;;) {
    if (!d.listArchive.missing) {
      printBlankLine(door);
      s.outsideText = true;  // the archives' names are found on disk
      printColoured(door,
                    fileMenuLine(1, d.listArchive.name, d.listArchive.size, d.listArchive.dateText,
                                 "The Halvik National NOVRA Listings"),
                    colour::Cyan, true);
    }
    if (d.searcher.present) {
      printBlankLine(door);
      s.outsideText = true;
      printColoured(door,
                    fileMenuLine(2, d.searcher.name, d.searcher.size, d.searcher.dateText,
                                 "Offline NOVRA List Searcher & Viewer"),
                    colour::Cyan, true);
    }
    if (results != nullptr) {
      printBlankLine(door);
      printColoured(door, fileMenuLine(3, results->name, results->size, results->dateText, "Your search results"),
                    colour::Cyan, true);
    }
    printBlankLine(door);
    printColoured(door, "Select the file NUMBER to download (Enter)=none? ", colour::Brown, true, NoNewline);
    // Set for this one input and cleared straight after, so that the digits do not carry over to a
    // later question.
    s.hotKeys = keys;
    inputLine(door);
    s.hotKeys.clear();
    // The restart test comes first because it also takes the request back; with the operands
    // swapped, an empty answer would leave it pending.
    if (menuRestartAsked(door) || s.inputText.empty()) return 0;
    // The digit becomes its number, '3' giving 3. A longer answer or a digit not on offer falls
    // through, and the whole menu is printed again.
    if (s.inputText.size() == 1 && keys.find(s.inputText[0]) != std::string::npos) return s.inputText[0] - '0';
  }
}

// Pauses so the caller can read the last message. Expert callers go without, and so does a path
// that has set displayCancelled beforehand.
void closingStep(Door& door) {
  CallerSession& s = door.session;
  if (s.expertMode || s.displayCancelled) return;
  printBlankLine(door);
  pressEnter(door);
}

}  // namespace

// Takes the restart request: the first call after one returns true and clears it, and the next
// returns false. It also marks the display as cancelled, which makes closingStep skip its pause.
bool menuRestartAsked(Door& door) {
  CallerSession& s = door.session;
  if (!s.restartMenu) return false;
  s.restartMenu = false;
  s.displayCancelled = true;
  return true;
}

void downloadCommand(Door& door, DownloadState& state, ListState& list) {
  CallerSession& s = door.session;
  const DownloadCandidates& d = list.downloads;

  // With no memory function set, the largest value stands in and the check passes.
  const std::int64_t memory = state.freeMemory ? state.freeMemory() : std::numeric_limits<std::int64_t>::max();
  if (memory < DownloadState::kMemoryNeeded) {
    printError(door, "Not enough memory to download", true);
    closingStep(door);
    return;
  }

  const std::string sendBat = door.programDirectory + "SEND.BAT";
  if (!platform::fileExists(sendBat)) {
    reportFileError(door, sendBat, platform::fileerr::kNotFound);
    s.displayCancelled = true;
    s.menuShown = true;
    return;
  }

  ChosenDownload results;
  const bool haveResults = resultsDownload(door, list, results);
  if (d.listArchive.missing && !haveResults) {
    // The results the menu counted on are gone (a search since found none).
    nothingToDownload(door);
    return;
  }
  ChosenDownload chosen;
  // The menu appears when there is something besides the list archive. Otherwise the test above
  // has made sure the list archive is there, and 1 needs no question.
  chosen.which = d.searcher.present || haveResults ? chooseFile(door, list, haveResults ? &results : nullptr) : 1;
  if (chosen.which == 0) {
    // Has to be set before closingStep, which then returns without a pause.
    s.displayCancelled = true;
    closingStep(door);
    return;
  }
  if (chosen.which == 3) {
    // The results come complete with path, date and log name; for the archives just the name and
    // size are filled in here.
    chosen = results;
  } else {
    chosen.name = chosen.which == 1 ? d.listArchive.name : d.searcher.name;
    chosen.size = size32(chosen.which == 1 ? d.listArchive.size : d.searcher.size);
  }

  chosen.estimate = estimateTransfer(chosen.size, s.cpsEstimate);
  updateMinutesLeft(door);
  // The clock is read after the file menu, so the time the caller spent choosing counts against
  // the transfer.
  if (!transferFitsTime(chosen.estimate.seconds, door.sys.clock->timeOfDay(), s.endTime)) {
    printError(door, "Insufficient time remaining to download (" + chosen.name + ")", false);
    closingStep(door);
    return;
  }

  protocolMenu(door, state, list, chosen);
  closingStep(door);
}

void showFileInformation(Door& door, const ListState& list, const ChosenDownload& chosen) {
  printBlankLine(door);
  door.session.outsideText = true;  // names found on disk
  printColoured(door,
                "(File: " + chosen.name + ") " + " (Size: " + std::to_string(chosen.size) + " Bytes) " +
                    " (Date: " + (chosen.dateText.empty() ? list.downloads.listArchive.dateText : chosen.dateText) +
                    ")",
                colour::Brown, true);
}

// Returns true when the caller answers with Enter or Y. Another answer, or a menu restart, returns
// false with the display marked as cancelled. The question also follows a read error or a listing
// the caller stopped.
bool showArchiveDirectory(Door& door, const ListState& list) {
  CallerSession& s = door.session;
  const ArchiveDirectory& dir = list.downloads.directory;
  const std::string& name = list.downloads.listArchive.name;

  printBlankLine(door);
  // Paging covers the listing alone and starts from a fresh line count; both flags are off again
  // before the question.
  s.eraseOnEnter = true;
  s.pagingOn = true;
  s.lineCount = 0;
  if (dir.unreadable) {
    s.outsideText = true;
    printColoured(door, "Error reading " + name, colour::Grey, false);
  } else {
    printColoured(door, " Length   Method    Size     Date    Time    File Name", colour::Brown, true);
    // The rules must match the widths addMember uses: 7 + 2 + 8 + 8 + 2 + 8 + 2 + 5 + 2 = 44
    // columns, then the name. The leading blank makes the 6 bars end with the 7-column length.
    printColoured(door,
                  " " + bars(6) + "  " + bars(8) + "  " + bars(6) + "  " + bars(8) + "  " + bars(5) + "  " + bars(12),
                  colour::Cyan, true);
    bool stopped = false;
    for (const std::string& line : dir.lines) {
      printColoured(door, line, colour::Brown, true);
      // Stopping ends the listing, not the command: the abort flag is cleared here and the totals
      // are left out, but the question still comes.
      if (s.displayAborted) {
        s.eraseOnEnter = false;
        s.displayAborted = false;
        stopped = true;
        break;
      }
    }
    if (!stopped) {
      // Laid out for archiveTotalsLine: the second rule ends at column 25 (7 + 12 + 6), as the
      // total size does (7 + 11 + 7), and 19 blanks lead to the file count under the names.
      printColoured(door, " " + bars(6) + std::string(12, ' ') + bars(6) + std::string(19, ' ') + bars(12),
                    colour::Cyan, true);
      printColoured(door, archiveTotalsLine(dir), colour::Brown, true);
    }
  }
  s.eraseOnEnter = false;
  printBlankLine(door);
  s.pagingOn = false;
  s.outsideText = true;
  printColoured(door, "Do you want to download " + name + " (Enter)=Yes? ", colour::Cyan, true, NoNewlineReset);
  s.hotKeys.clear();
  inputLine(door);
  if (menuRestartAsked(door)) return false;
  if (s.inputText.empty() || s.inputText == "Y") return true;
  s.displayCancelled = true;
  return false;
}

}  // namespace door

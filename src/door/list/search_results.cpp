#include "door/list/search_results.h"

#include "door/list/listing_display.h"

namespace door {

namespace {

// Written in pieces of about 128 KiB: few writes, and the buffer never
// grows past one piece and one line.
constexpr std::size_t kFlushAt = 128 * 1024;
constexpr std::size_t kLongestLine = 8192 + 2;
constexpr std::size_t kCountLineWidth = 79;
constexpr const char* kCrLf = "\r\n";

std::string listName(const SearchResults& r) { return r.baseName + ".LST"; }
std::string zipName(const SearchResults& r) { return r.baseName + ".ZIP"; }

// A caller's text in the header: no byte below a blank reaches the file,
// which would cut a line or take over a terminal that shows it.
std::string plain(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

std::string where(const SearchRequest& r) {
  switch (r.scope) {
    case SearchScope::AreaCode: return "area code " + r.key;
    case SearchScope::State: return "state " + r.key;
    case SearchScope::EntireList: break;
  }
  return "entire list";
}

void flush(SearchResults& r) {
  if (r.buffer.empty() || r.writeFailed) return;
  if (r.file.write(r.buffer) != platform::fileerr::kOk) r.writeFailed = true;
  r.buffer.clear();
}

void removeFiles(SearchResults& r) {
  r.file.close();
  r.buffer.clear();
  r.buffer.shrink_to_fit();
  r.ready = false;
  r.packTried = false;
  r.count = 0;
  r.sendName.clear();
  if (r.area == nullptr) return;
  r.area->removeFile(listName(r));
  r.area->removeFile(zipName(r));
}

}  // namespace

std::string resultsBaseName(int node) {
  if (node < 1) return "RESULTS";
  const std::string number = std::to_string(node);
  return std::string("RESULTS").substr(0, number.size() < 8 ? 8 - number.size() : 0) + number;
}

std::string searchDescription(const SearchRequest& r) {
  switch (r.filter) {
    case SearchFilter::None: {
      // A and S search without a filter (F runs one of them).
      const char* command = r.scope == SearchScope::State ? "(S) " : "(A) ";
      return command + where(r);
    }
    case SearchFilter::Text: return "(T) text " + plain(r.filterValue) + ", " + where(r);
    case SearchFilter::NewChanged: return "(N) new/changed listings, " + where(r);
    case SearchFilter::Modem: return "(M) type " + plain(r.filterValue) + " 9600+ modems, " + where(r);
    case SearchFilter::Brand: return "(B) brand " + plain(r.filterValue) + " listings, " + where(r);
  }
  return {};
}

std::string countLine(int count, bool stopped) {
  std::string line = "Found:    " + std::to_string(count) + (count == 1 ? " listing" : " listings");
  if (stopped) line += ", as far as the caller read before stopping the search";
  line.resize(kCountLineWidth, ' ');
  return line + kCrLf;
}

std::string resultsHeader(const ResultsSource& source, const SearchRequest& request, std::size_t& countLineAt) {
  std::string h = "NOVRADEX search results" + std::string(kCrLf);
  h += "List:     " + plain(source.listName) + " of " + plain(source.listDate) + kCrLf;
  h += "Search:   " + searchDescription(request) + kCrLf;
  countLineAt = h.size();
  h += countLine(0, false);
  h += kCrLf;
  h += std::string(kResultHeaderText) + kCrLf;
  return h;
}

void beginResults(SearchResults& r, const platform::WorkArea* area, int node, const ResultsSource& source,
                  const SearchRequest& request) {
  removeFiles(r);
  r.area = area != nullptr && area->isOpen() ? area : nullptr;
  r.baseName = resultsBaseName(node);
  r.writeFailed = true;
  if (r.area == nullptr || r.area->createFile(listName(r), r.file) != platform::fileerr::kOk) return;
  r.writeFailed = false;
  std::size_t at = 0;
  r.buffer.reserve(kFlushAt + kLongestLine);
  r.buffer += resultsHeader(source, request, at);
  r.countLineAt = static_cast<std::int64_t>(at);
}

void recordListing(SearchResults& r, std::string_view line) {
  ++r.count;
  if (r.writeFailed) return;
  r.buffer.append(line);
  r.buffer += kCrLf;
  if (r.buffer.size() >= kFlushAt) flush(r);
}

void finishResults(SearchResults& r, bool complete, bool stopped) {
  flush(r);
  const int count = r.count;
  if (complete && count > 0 && !r.writeFailed && r.file.isOpen() && r.file.seek(r.countLineAt) == platform::fileerr::kOk &&
      r.file.write(countLine(count, stopped)) == platform::fileerr::kOk) {
    r.file.close();
    r.buffer.shrink_to_fit();
    r.ready = true;
    r.sendName = listName(r);
    return;
  }
  removeFiles(r);
}

bool prepareResults(SearchResults& r, platform::CommandRunner& commands) {
  if (!r.ready) return false;
  if (!r.packTried) {
    r.packTried = true;
    r.area->removeFile(zipName(r));
    platform::RunOptions options;
    // By the area's descriptor: zip cannot be led elsewhere by a name.
    options.workDir = r.area->path();
    options.discardOutput = true;  // the screens are the door's
    options.noTerminal = true;
    // -q quiet, -X no extra file attributes, -D no directory entries; the
    // names are the door's own, never an option.
    const int status = commands.run({"zip", "-q", "-X", "-D", zipName(r), listName(r)}, options);
    if (status == 0 && r.area->hasFile(zipName(r))) {
      r.sendName = zipName(r);
    } else {
      r.area->removeFile(zipName(r));
      r.sendName = listName(r);
    }
  }
  if (r.area->hasFile(r.sendName)) return true;
  removeFiles(r);
  return false;
}

std::string resultsSendPath(const SearchResults& r) { return r.area == nullptr ? std::string() : r.area->path() + r.sendName; }

void removeResults(SearchResults& r) { removeFiles(r); }

bool RecordingSink::showListing(std::string_view line) {
  recordListing(results_, line);
  const bool goOn = display_.showListing(line);
  if (!goOn) stopped_ = true;
  return goOn;
}

}  // namespace door

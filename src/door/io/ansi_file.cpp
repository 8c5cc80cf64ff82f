/*
 * Sends an ANSI screen to the caller line by line and draws the same lines for the sysop.
 * showAnsiFile gives showChainedScreens a callback that shows one open file and reports whether
 * that file named another. Each line has its macros expanded and its clears taken out before it is
 * drawn, sent and counted for paging. The session's localRow says where the next local line
 * starts.
 */
#include "door/io/ansi_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "door/io/ansi_file_render.h"
#include "door/io/local_echo.h"
#include "door/io/macros.h"
#include "door/io/output_channel.h"
#include "door/io/paging.h"
#include "door/io/session_calls.h"
#include "door/io/status_line.h"
#include "door/io/text_file.h"
#include "door/session/door.h"
#include "door/session/session_end.h"
#include "platform/files.h"

namespace door {

namespace {

constexpr std::size_t kReadChunk = 4096;

// Lines of an ANSI file: each ends at a CR (its LF skipped) or an LF alone.
class AnsiLineReader {
 public:
  explicit AnsiLineReader(platform::File& file) : file_(file) {}

  // The next line; false when it ended without a line end (the end of the
  // file, or kAnsiLineMax characters without one).
  bool next(std::string& line) {
    line.clear();
    for (;;) {
      const int b = peek();
      if (b < 0) return false;
      if (b == '\r' || b == '\n') {
        ++at_;
        // This peek may refill the buffer, so a CR and LF split between two chunks still count as
        // one line end.
        if (b == '\r' && peek() == '\n') ++at_;
        return true;
      }
      // Tested after the line ends, so exactly kAnsiLineMax characters followed by a CR still make
      // a complete line.
      if (line.size() == kAnsiLineMax) return false;
      ++at_;
      line += static_cast<char>(b);
    }
  }

  bool atEnd() { return peek() < 0; }

 private:
  int peek() {
    if (at_ == buffer_.size()) {
      if (ended_) return -1;
      buffer_.assign(kReadChunk, '\0');
      std::size_t got = 0;
      // A failed read is treated like the end of the file.
      if (file_.read(buffer_.data(), buffer_.size(), got) != platform::fileerr::kOk) got = 0;
      buffer_.resize(got);
      at_ = 0;
      if (got == 0) {
        ended_ = true;
        return -1;
      }
    }
    // The cast keeps byte 0xFF at 255; as a negative char it would look like the end of the file.
    return static_cast<unsigned char>(buffer_[at_]);
  }

  platform::File& file_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

void removeClears(Door& door, std::string& line) {
  static constexpr std::string_view kClear = "\x1b[2J";
  // Each search starts again at the front, so a clear formed by joining the text around an erased
  // one is removed too.
  for (std::size_t at = line.find(kClear); at != std::string::npos; at = line.find(kClear)) {
    line.erase(at, kClear.size());
    clearScreen(door);
  }
}

void showLocally(Door& door, std::optional<AnsiLocalRenderer>& local, const std::string& line) {
  CallerSession& s = door.session;
  platform::TextScreen& screen = *door.sys.screen;
  if (!local) local.emplace(screen);
  local->write(line);
  // On the bottom row the window scrolls and localRow stays where it is.
  if (s.localRow > kWindowBottom - 1)
    local->scrollUp(kWindowBottom);
  else
    ++s.localRow;
  screen.setCursor(s.localRow, 1);
}

enum class FileResult { Ended, Chained };

FileResult showOneFile(Door& door, platform::File& file, std::optional<AnsiLocalRenderer>& local) {
  CallerSession& s = door.session;
  AnsiLineReader reader(file);
  std::string line;
  for (;;) {
    const bool complete = reader.next(line);
    if (!complete && line.empty()) return FileResult::Ended;
    if (line.find('@') != std::string::npos) {
      // expandMacros works on the session's lineText, so the line is lent to it and taken back.
      s.lineText = std::move(line);
      expandMacros(door);
      line = std::move(s.lineText);
    }
    checkSessionTime(door);
    // Comes before the "%" test, so a chain line may begin with a clear.
    removeClears(door, line);
    if (!line.empty() && line[0] == '%') {
      std::string name = chainedName(std::string_view(line).substr(1));
      if (name.empty() || name.back() != 'G') name += 'G';
      s.textPath = name;
      return FileResult::Chained;
    }
    if (s.localDisplay) showLocally(door, local, line);
    if (platform::CallerLine* remote = remoteLine(door)) {
      if (remote->carrierLost()) carrierLost(door);
      remote->write(line + door.ctl.crlf);
    }
    // A last line without a line end has already been shown by now; only paging is skipped.
    if (!complete) return FileResult::Ended;
    betweenLines(door);
    if (s.displayAborted) {
      s.displayAborted = false;
      s.displayCancelled = true;
      return FileResult::Ended;
    }
    if (reader.atEnd()) return FileResult::Ended;
  }
}

}  // namespace

void showAnsiFile(Door& door) {
  CallerSession& s = door.session;
  // Kept outside the callback so the colour in force carries over to a chained file.
  std::optional<AnsiLocalRenderer> local;
  showChainedScreens(door,
                     [&](platform::File& file) { return showOneFile(door, file, local) == FileResult::Chained; });
  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    s.localRow = std::clamp(s.localRow, 1, kWindowBottom);
    screen.setCursor(s.localRow, 1);
    screen.showCursor(true);
  }
  s.ansiFile = false;
  s.eraseOnEnter = false;
  s.lineCount = 0;
  drawStatusLine(door);
}

}  // namespace door

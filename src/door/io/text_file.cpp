#include "door/io/text_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "door/io/colour.h"
#include "door/io/local_echo.h"
#include "door/io/macros.h"
#include "door/io/output_channel.h"
#include "door/io/outside_text.h"
#include "door/io/paging.h"
#include "door/io/session_calls.h"
#include "door/session/door.h"
#include "door/session/session_end.h"
#include "platform/files.h"

namespace door {

namespace {

constexpr std::size_t kBlockSize = 2048;
constexpr std::size_t kAnsiProbeBytes = 1024;
constexpr std::size_t kPlainWidth = 79;

bool hasEscape(const std::string& path) {
  platform::File f;
  if (f.open(path, platform::File::Mode::Read) != platform::fileerr::kOk) return false;
  std::string head(kAnsiProbeBytes, '\0');
  std::size_t got = 0;
  if (f.read(head.data(), head.size(), got) != platform::fileerr::kOk) return false;
  head.resize(got);
  return head.find('\x1b') != std::string::npos;
}

// The macro file block by block: every block is cut back so that it ends
// at a line end, and the next block starts there.
class MacroFileBlocks {
 public:
  explicit MacroFileBlocks(platform::File& file) : file_(file), size_(file.size()) {}

  // The lines of the next block; false once the last block has been read.
  bool next(std::vector<std::string>& lines) {
    lines.clear();
    if (last_) return false;
    const std::int64_t start = position_;
    const std::int64_t remaining = size_ - position_;
    std::size_t want = kBlockSize;
    if (remaining < static_cast<std::int64_t>(kBlockSize)) {
      want = static_cast<std::size_t>(std::max<std::int64_t>(remaining, 0));
      last_ = true;
    }
    std::string block(want, '\0');
    std::size_t got = 0;
    if (want > 0 && (file_.seek(start) != platform::fileerr::kOk ||
                     file_.read(block.data(), want, got) != platform::fileerr::kOk)) {
      last_ = true;
      return false;
    }
    block.resize(got);
    if (got < want) last_ = true;

    std::size_t usable = block.size();  // bytes whose lines belong to this block
    if (!last_) {
      position_ = start + static_cast<std::int64_t>(block.size());
      if (block.back() != '\r') {
        const std::size_t lf = block.rfind('\n');
        if (lf != std::string::npos) {
          usable = lf + 1;
          position_ = start + static_cast<std::int64_t>(usable);
        }
      } else if (position_ + 1 <= size_) {
        position_ += 1;  // the line feed of the block's last line
      }
    }
    cutLines(std::string_view(block).substr(0, usable), lines);
    return true;
  }

 private:
  // A line ends at a CR, whose next byte is its LF, or at an LF alone (a
  // file written with Linux line ends). Text after the last line end is no
  // line.
  static void cutLines(std::string_view text, std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t end = text.find_first_of("\r\n", from);
      if (end == std::string_view::npos) break;
      lines.emplace_back(text.substr(from, end - from));
      from = end + (text[end] == '\r' ? 2 : 1);
      if (from >= text.size()) break;
    }
  }

  platform::File& file_;
  std::int64_t size_;
  std::int64_t position_ = 0;
  bool last_ = false;
};

int hexDigit(std::string_view line, std::size_t at) {
  if (at >= line.size()) return -1;
  const char c = line[at];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "@" + two characters + "@" becomes "@X" + the two characters.
void rewriteSecondForm(std::string& line) {
  std::size_t from = 0;
  for (;;) {
    std::size_t at = std::string::npos;
    for (std::size_t i = line.find('@', from); i != std::string::npos && i + 3 < line.size();
         i = line.find('@', i + 1)) {
      if (line[i + 3] == '@') {
        at = i;
        break;
      }
    }
    if (at == std::string::npos) return;
    line.replace(at, 4, "@X" + line.substr(at + 1, 2));
    // Only the three bytes behind the "@" changed; no code starts earlier.
    from = at >= 3 ? at - 3 : 0;
  }
}

void setColourFromCode(CallerSession& s, std::string_view line, std::size_t at) {
  const int b = hexDigit(line, at + 2);
  const int f = hexDigit(line, at + 3);
  s.bgColour = b < 0 ? 0 : b & 7;
  s.blink = b >= 8;
  s.fgColour = f < 0 ? 7 : f & 7;
  s.bright = f >= 8;
}

void echoPart(Door& door, std::string text, LineEnd end) {
  CallerSession& s = door.session;
  s.lineText = std::move(text);
  s.lineEnd = end;
  echoLocal(door);
  s.lineEnd = Newline;
}

// Graphics mode: every code becomes the colour's ANSI sequence, and the
// sysop's copy is echoed piece by piece in each piece's colour. Gives the
// caller's copy of the line; the text of an outside file goes into it with
// its control bytes as stand-ins, so that only the codes' own sequences
// reach the caller's terminal.
std::string applyCodesGraphics(Door& door, const std::string& line, bool outside) {
  CallerSession& s = door.session;
  std::string out;
  const auto addText = [&](std::string_view text) { appendShownText(out, text, outside); };
  std::size_t p = line.find("@X");
  if (p == std::string::npos) {
    echoPart(door, line, Newline);
    addText(line);
    return out;
  }
  if (p > 0) echoPart(door, line.substr(0, p), NoNewline);
  addText(std::string_view(line).substr(0, p));
  while (p != std::string::npos) {
    setColourFromCode(s, line, p);
    buildColour(door);
    out += s.colourReset;
    out += s.colourPrefix;
    const std::size_t n = std::min(line.find("@X", p + 4), line.size());
    const std::size_t codeEnd = std::min(p + 4, line.size());
    if (codeEnd < n) {
      if (s.localDisplay) echoPart(door, line.substr(codeEnd, n - codeEnd), NoNewline);
      addText(std::string_view(line).substr(codeEnd, n - codeEnd));
    }
    p = n < line.size() ? n : std::string::npos;
  }
  echoPart(door, std::string(), Newline);
  return out;
}

void removeCodes(std::string& line) {
  for (std::size_t p = line.find("@X"); p != std::string::npos; p = line.find("@X", p))
    line.erase(p, std::min<std::size_t>(4, line.size() - p));
}

enum class LineResult { Shown, Chained, Stopped };

LineResult showMacroLine(Door& door, std::string line, bool outside) {
  CallerSession& s = door.session;
  if (line.find('@') != std::string::npos) {
    s.lineText = std::move(line);
    expandMacros(door);
    line = std::move(s.lineText);
  }
  if (!line.empty() && line[0] == '%') {
    s.textPath = chainedName(line.substr(1));
    return LineResult::Chained;
  }

  checkSessionTime(door);
  platform::CallerLine* remote = remoteLine(door);
  if (remote != nullptr && remote->carrierLost()) carrierLost(door);

  rewriteSecondForm(line);
  if (s.graphics) {
    std::string shown = applyCodesGraphics(door, line, outside);
    if (remote != nullptr) {
      if (s.localAttr >= 16) shown += s.colourReset;
      if (remote->carrierLost()) carrierLost(door);
      shown += door.ctl.crlf;
      remote->write(shown);
    }
    betweenLines(door);
    if (s.displayAborted) {
      s.eraseOnEnter = false;
      s.displayAborted = false;
      s.displayCancelled = true;
      return LineResult::Stopped;
    }
    return LineResult::Shown;
  }

  removeCodes(line);
  if (line.size() > kPlainWidth) line.resize(kPlainWidth);
  s.lineText = std::move(line);
  s.lineEnd = Newline;
  s.outsideText = outside;
  printLine(door);
  if (s.displayAborted) {
    s.pagingOn = false;
    s.eraseOnEnter = false;
    s.displayAborted = false;
    s.displayCancelled = true;
    return LineResult::Stopped;
  }
  return LineResult::Shown;
}

// Shows one file of a display; Chained when a chaining line named the next.
LineResult showOneFile(Door& door, platform::File& file, bool outside) {
  MacroFileBlocks blocks(file);
  std::vector<std::string> lines;
  while (blocks.next(lines)) {
    for (std::string& line : lines) {
      const LineResult r = showMacroLine(door, std::move(line), outside);
      if (r != LineResult::Shown) return r;
    }
  }
  return LineResult::Shown;
}

}  // namespace

std::string screenFilePath(const Door& door, std::string_view name) {
  if (name.find_first_of(":\\/") != std::string_view::npos) return std::string(name);
  return door.programDirectory + std::string(name);
}

bool isBareScreenName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(":\\/") == std::string_view::npos;
}

bool isScreenChainName(std::string_view name) {
  if (!isBareScreenName(name)) return false;
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || name.substr(dot) == ".HLP";
}

int openScreenFile(platform::File& file, const std::string& path) {
  if (!platform::fileExists(path)) return platform::fileerr::kNotFound;
  return file.open(path, platform::File::Mode::Read);
}

std::string chainedName(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string();
  const std::size_t last = line.find_last_not_of(' ');
  std::string name(line.substr(first, last - first + 1));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void findTextFile(Door& door, const std::string& name) {
  CallerSession& s = door.session;
  const std::string base = door.programDirectory + name;
  s.textFound = false;
  s.ansiFile = false;
  s.textPath = base + (s.graphics ? "G" : "");
  s.textFound = platform::fileExists(s.textPath);
  if (!s.textFound && s.graphics) {
    s.textPath = base;
    s.textFound = platform::fileExists(s.textPath);
  }
  if (s.textFound) {
    if (!s.textPath.empty() && s.textPath.back() == 'G') s.ansiFile = hasEscape(s.textPath);
    return;
  }
  s.textPath = base + ".HLP";
  s.textFound = platform::fileExists(s.textPath);
  if (!s.textFound) s.textPath = base;
}

void showChainedScreens(Door& door, const std::function<bool(platform::File&)>& showOne, ChainReach reach) {
  CallerSession& s = door.session;
  for (int chained = 0;; ++chained) {
    if (chained > 0 && reach == ChainReach::ProgramDirectory && !isScreenChainName(s.textPath)) {
      // Refused as a place that is not there; the sysop finds the name in the log.
      reportFileError(door, s.textPath, platform::fileerr::kPathNotFound);
      break;
    }
    s.textPath = screenFilePath(door, s.textPath);
    platform::File file;
    if (int e = openScreenFile(file, s.textPath); e != platform::fileerr::kOk) {
      reportFileError(door, s.textPath, e);
      break;
    }
    s.pagingOn = true;
    s.lineCount = 0;
    s.eraseOnEnter = true;
    const bool wasChained = showOne(file);
    file.close();
    if (!wasChained || chained >= kMaxChainedFiles) break;
  }
}

void showTextFile(Door& door, ChainReach reach) {
  CallerSession& s = door.session;
  // A display that starts in a file of the month's list is the list's text
  // throughout, also where it chains on to a screen of the program
  // directory: the list chose that screen. The colour codes still become
  // our own sequences; its other control bytes are shown, never obeyed.
  // The sysop's own screens keep their control bytes: they are the sysop's.
  const bool outside = reach == ChainReach::ProgramDirectory;
  showChainedScreens(
      door, [&](platform::File& file) { return showOneFile(door, file, outside) == LineResult::Chained; }, reach);
  s.lineCount = 0;
  s.eraseOnEnter = false;
}

}  // namespace door

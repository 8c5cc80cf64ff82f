#include "door/list/info_files.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "common/byte_runs.h"
#include "common/date_text.h"
#include "door/io/output_channel.h"
#include "door/io/page_length.h"
#include "door/io/paging.h"
#include "door/io/text_file.h"
#include "door/list/list_output.h"
#include "door/session/door.h"
#include "door/session/session_end.h"
#include "platform/files.h"
#include "platform/replacement_file.h"

namespace door {

namespace {

constexpr const char* kFirstLine = "@CLS@@X0A";
constexpr std::size_t kMaxLine = 79;
constexpr int kDotCycle = 6;

// One information file being written under a temporary name; a failure is
// reported once and the rest of the file left out, and only a file written
// whole takes the place of the old one.
struct InfoWriter {
  explicit InfoWriter(std::string p) : path(std::move(p)) {}
  std::string path;
  platform::ReplacementFile file;
  bool failed = false;
  bool started = false;  // the first line is written

  void open(Door& door) {
    if (int e = file.create(path)) fail(door, e);
  }
  void fail(Door& door, int error) {
    failed = true;
    file.discard();
    reportFileError(door, path, error);
  }
  void put(Door& door, std::string_view line) {
    if (failed) return;
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    if (int e = file.write(std::string(line) + "\r\n")) fail(door, e);
  }
  void startIfNeeded(Door& door) {
    if (started) return;
    started = true;
    put(door, kFirstLine);
  }
  // Puts the file in place dated 00:00:00 of `memberDay` (0: the day it
  // was written).
  void finish(Door& door, std::int32_t memberDay) {
    if (failed) return;
    platform::FileStamp stamp = platform::fileStamp(file.temporaryPath()).value_or(platform::FileStamp{});
    if (memberDay > 0) stamp.date = common::dateOfDayNumber(memberDay);
    stamp.secondsSinceMidnight = 0;
    // Made again from the list whenever missing or older than it.
    if (int e = file.commitRebuildable(stamp)) {
      failed = true;
      reportFileError(door, path, e);
    }
  }
};

void advanceDots(Door& door, int& cycle) {
  CallerSession& s = door.session;
  cycle = cycle % kDotCycle + 1;
  if (cycle <= kDotCycle / 2) {
    s.lineText = ".";
    s.fgColour = colour::Cyan;
    s.bright = true;
    s.lineEnd = NoNewline;
    sendLine(door);
    s.lineEnd = Newline;
    return;
  }
  if (s.localDisplay) {
    platform::TextScreen& screen = *door.sys.screen;
    const int col = screen.cursorCol();
    if (col > 1) {
      screen.write(s.localRow, col - 1, " ", 7);
      screen.setCursor(s.localRow, col - 1);
    }
  }
  if (platform::CallerLine* line = remoteLine(door)) line->write(door.ctl.erase);
}

bool startsWith(std::string_view line, std::string_view head) { return line.substr(0, head.size()) == head; }

// The rule before the symbols section: a run of at least 15 '-'.
bool holdsRule(std::string_view text) { return common::holdsRun(text, '-', 15); }

}  // namespace

bool infoFilesOutOfDate(const std::string& listDirectory, std::int32_t listDay) {
  const auto olderThanList = [&](const char* name) {
    const auto stamp = platform::fileStamp(listDirectory + name);
    return !stamp || common::dayNumber(stamp->date) < listDay;
  };
  // NOVRA.INF always holds at least its first line; NOVRA.SYM may rightly
  // be empty (a list without a symbols section).
  return olderThanList(kInfoFileName) || platform::fileSize(listDirectory + kInfoFileName) <= 0 ||
         olderThanList(kSymbolFileName);
}

void buildInfoFiles(Door& door, common::BlockReader& list, const std::string& listDirectory,
                    std::int32_t memberDay) {
  InfoWriter info(listDirectory + kInfoFileName);
  InfoWriter symbols(listDirectory + kSymbolFileName);
  info.open(door);
  symbols.open(door);

  printBlankLine(door);
  printColoured(door, "Creating this month's information files ", colour::Cyan, true, NoNewline);

  // 0 preamble, 1 the block with the column header, 2 looking for the
  // symbols section, 3 in a block with a rule, 4 in the symbols section.
  int state = 0;
  int dots = 0;
  list.rewind();
  while (list.next()) {
    advanceDots(door, dots);
    if (state == 1) state = 2;
    if (state == 2) {
      if (!holdsRule(list.text())) continue;
      state = 3;
    }
    common::LineCutter lines(list.text());
    std::string_view line;
    while (state != 1 && lines.next(line)) {
      if (state == 0) {
        info.startIfNeeded(door);
        if (startsWith(line, "PHONE")) {
          state = 1;
        } else {
          info.put(door, line);
        }
        continue;
      }
      if (state == 3) {
        if (!startsWith(line, "-----")) continue;
        state = 4;
      }
      symbols.startIfNeeded(door);
      if (line.find("E N D") == std::string_view::npos) symbols.put(door, line);
    }
  }
  info.finish(door, memberDay);
  symbols.finish(door, memberDay);
}

void buildInfoFilesIfNeeded(Door& door, ListState& state) {
  const std::string& dir = door.config.listDirectory;
  if (!infoFilesOutOfDate(dir, state.list.day)) return;
  common::FileByteSource file(state.list.file);
  common::ReadAheadSource source(file);  // one read call per piece, not a seek and a read per block
  common::BlockReader reader(source, state.list.size);
  const ArchiveMemberRef& member = state.downloads.directory.listMember;
  buildInfoFiles(door, reader, dir, member.name.empty() ? 0 : member.day);
  state.list.file.seek(0);
}

void showInfoCommand(Door& door, const ListState& state, char command) {
  CallerSession& s = door.session;
  const std::string& dir = door.config.listDirectory;
  s.displayCancelled = false;
  if (command == 'I' || command == 'E') {
    s.textPath = dir + (command == 'I' ? kInfoFileName : kSymbolFileName);
    showTextFile(door, ChainReach::ProgramDirectory);
  } else {
    const std::string& name = command == 'R' ? state.list.newsName : state.list.textName;
    const std::string path = dir + name;
    if (!name.empty() && platform::fileExists(path)) {
      clearScreen(door);
      printColoured(door, "", colour::Green, true, NoNewline);
      s.pageLength = s.local ? 22 : callerPageLength(door);
      s.textPath = path;
      showTextFile(door, ChainReach::ProgramDirectory);
    } else {
      printBlankLine(door);
      printColoured(door, kNotAvailable, colour::Cyan, true);
    }
  }
  s.pageLength = callerPageLength(door);
  if (!s.expertMode && !s.displayCancelled) {
    printBlankLine(door);
    pressEnter(door);
  }
}

void publishListMacros(Door& door, const ListState& state) {
  door.listFileName = state.list.name;
  door.listDateText = state.list.dateText;
  // No archive in the download directory: the screens say so, as when
  // downloads are off, and D still sends a search's listings.
  door.listArchiveName = state.downloads.listArchive.missing ? std::string("Unavailable") : state.downloads.listArchive.name;
}

void installInfoHooks(Door& door, ListState& state) {
  DoorHooks& h = door.hooks;
  h.commands[8] = [&state](Door& d) { showInfoCommand(d, state, 'I'); };
  h.commands[9] = [&state](Door& d) { showInfoCommand(d, state, 'E'); };
  h.commands[15] = [&state](Door& d) { showInfoCommand(d, state, 'R'); };
  h.commands[16] = [&state](Door& d) { showInfoCommand(d, state, 'W'); };
  // The welcome screen comes between discovery and take-up, and the take-up
  // may bring out a newer list: the names are published after each step.
  h.listDiscovery = [&state, discover = h.listDiscovery](Door& d) {
    if (discover) discover(d);
    publishListMacros(d, state);
  };
  h.listTakeUp = [&state, takeUp = h.listTakeUp](Door& d) {
    if (takeUp) takeUp(d);
    publishListMacros(d, state);
    buildInfoFilesIfNeeded(d, state);
  };
  h.listFinish = [&state, finish = h.listFinish](Door& d) {
    if (finish) finish(d);
    publishListMacros(d, state);
  };
}

}  // namespace door

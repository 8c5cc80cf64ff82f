#include "door/download/transfer.h"

#include <memory>
#include <optional>
#include <string>

#include "door/download/dsz_log.h"
#include "door/download/send_command.h"
#include "door/download/transfer_logs.h"
#include "door/io/door_wait.h"
#include "door/io/local_echo.h"
#include "door/io/output_channel.h"
#include "door/io/status_line.h"
#include "door/list/list_output.h"
#include "door/list/list_state.h"
#include "door/session/caller_line_setup.h"
#include "door/session/console_output.h"
#include "door/session/door.h"
#include "door/session/file_error.h"
#include "door/session/session_end.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/line_choice.h"

namespace door {

namespace {

// The transfer program's result file in the call's work area, when the
// BBS names none.
constexpr const char* kCallDszLog = "DSZLOG.TXT";

constexpr const char* kBanner = "         (NOVRADEX Shell) * Protocol Transfer - Function Keys Disabled *";
constexpr std::uint8_t kBannerAttr = 14;  // yellow on black
constexpr int kBannerRowBottom = 23;      // "B": above the status rows
constexpr int kBannerRowTop = 3;          // otherwise: below them
constexpr int kSavedRows = 22;
constexpr int kTicksBefore = 18;  // about a second
constexpr int kTicksAfter = 36;   // about two seconds

// The dialogue names a file found on disk and a protocol from PROTOCOL.DAT:
// outside text.
void printYellow(Door& door, const std::string& text) {
  door.session.outsideText = true;
  printColoured(door, text, colour::Brown, true);
}

void drawBanner(Door& door, bool bottom) {
  platform::TextScreen& screen = *door.sys.screen;
  CallerSession& s = door.session;
  s.statusForced = true;
  if (bottom) {
    screen.write(kBannerRowBottom, 1, kBanner, kBannerAttr);
    drawStatusLine(door);
    screen.setCursor(1, 1);
  } else {
    screen.write(kBannerRowTop, 1, kBanner, kBannerAttr);
    door.statusRowTop = 1;
    door.statusRowBottom = 2;
    drawStatusLine(door);
    screen.setCursor(4, 1);
  }
  s.statusForced = false;
}

// The line stays the door's, in its settings, while the relay works on its
// descriptors; set aside, so that no wait in between reads it.
std::unique_ptr<platform::CallerLine> setLineAside(Door& door) {
  door.line->flushOutput();
  if (door.line->pollFd() >= 0) door.sys.clock->unwatch(door.line->pollFd());
  return std::move(door.line);
}

// Back from the relay: what the caller sent while the door did not read
// (the end of the receiver's protocol) is no key. False when the caller is
// gone.
bool takeLineBack(Door& door, std::unique_ptr<platform::CallerLine> line) {
  door.line = std::move(line);
  door.line->flushInput();
  if (door.line->pollFd() >= 0) door.sys.clock->watch(door.line->pollFd());
  return !door.line->carrierLost();
}

// "Function Keys Disabled": what the sysop typed during the transfer is
// dropped, not left for the first prompt after it.
void dropSysopKeys(Door& door) {
  if (door.sys.keyboard == nullptr) return;
  constexpr int kMostKeys = 4096;  // a terminal that keeps sending cannot hold the door
  for (int i = 0; i < kMostKeys && door.sys.keyboard->poll() != platform::key::None; ++i) {
  }
}

}  // namespace

void runTransfer(Door& door, ListState& list, const ChosenDownload& chosen, const Protocol& protocol) {
  CallerSession& s = door.session;
  platform::TextScreen& screen = *door.sys.screen;
  const bool remote = !s.local && door.line != nullptr;
  // The program's result line: in the file the BBS names (DSZLOG), or else
  // in the call's own work area, where no other call's transfer writes.
  const bool bbsLog = door.dszLogSet && !door.dszLog.empty();
  const bool ownLog = !bbsLog && door.workArea.isOpen();
  const std::string logPath = bbsLog ? door.dszLog : ownLog ? door.workArea.path() + kCallDszLog : std::string();

  // 1. What the script gets.
  const platform::LineRequest request = callerLineRequest(door);
  // The script's program speaks to the door's relay, never to the line
  // itself, which stays the door's: what the program does to its line
  // (a flush as it ends) cannot touch the caller's bytes.
  const platform::RelayLine relayLine = remote ? relayLineFor(door.line.get(), request) : platform::RelayLine{};
  std::optional<platform::LineRelay> relay;
  if (relayLine.in >= 0) relay.emplace();
  const bool relayed = relay && relay->programFd() >= 0;
  const LineHandover handover =
      relayed ? relayHandover(relay->programFd()) : lineHandoverFor(remote ? door.line.get() : nullptr, request);
  const std::string filePath =
      chosen.path.empty() ? platform::hostPath(door.config.downloadDirectory + chosen.name) : chosen.path;
  const std::vector<std::string> argv = sendArguments(door, filePath, protocol.letter, handover);

  // 2. What the caller is about to get.
  printBlankLine(door);
  printYellow(door, "Download Time:  " + chosen.estimate.text + " (approximate)");
  printYellow(door, "Download Size:  " + std::to_string(chosen.size) + " bytes");
  printYellow(door, "Protocol Type:  " + protocol.description);
  printYellow(door, "File Selected:  " + chosen.name);
  printYellow(door, "Begin transfer now (CTRL X (Several times) to abort)");

  // 3. The sysop's screen as it was.
  const int savedRow = s.localRow;
  const platform::TextScreen::Snapshot saved = screen.save();

  // 4. Let go of the list, the old result and the line.
  s.localAttr = 7;
  const bool listWasOpen = list.list.file.isOpen();
  closeList(list);
  if (bbsLog) platform::deleteFile(door.dszLog);
  if (ownLog) door.workArea.removeFile(kCallDszLog);
  std::unique_ptr<platform::CallerLine> heldLine;
  if (relayed) {
    heldLine = setLineAside(door);
  } else if (remote) {
    closeCallerLine(door);
  }
  screen.clear(1, 1, kWindowBottom, screen.cols(), 7);

  // 5, 6. The banner, then the script; the sysop's screen stays the door's.
  drawBanner(door, protocol.bannerBottom);
  waitTicks(door, kTicksBefore);
  screen.flush();
  bool carrierGone = false;
  platform::RunOptions options = sendRunOptions(handover);
  if (ownLog) options.variables = {"DSZLOG=" + logPath};
  if (relayed) {
    // The program's own messages go where the PC's program wrote them:
    // the sysop's screen under (or above) the banner.
    options.outputFd = relay->outputFd();
    const int top = protocol.bannerBottom ? 1 : kBannerRowTop + 1;
    const int bottom = protocol.bannerBottom ? kBannerRowBottom - 1 : screen.rows();
    const auto shown = [&](std::string_view text) { consoleWriteIn(screen, top, bottom, text); };
    door.sys.commands->runAlongside(argv, options, [&](int ended) {
      // A caller gone (or the call ended by signal) ends the program too.
      if (relay->run(relayLine, ended, shown) == platform::RelayEnd::kCallerGone) carrierGone = true;
      return carrierGone;
    });
  } else {
    door.sys.commands->run(argv, options);
  }
  dropSysopKeys(door);
  // Nobody is left to wait for when the caller is gone.
  if (!carrierGone) waitTicks(door, kTicksAfter);

  // 7, 8. The line and the list again.
  if (relayed) {
    if (!takeLineBack(door, std::move(heldLine))) carrierGone = true;
  } else if (remote && !retakeCallerLine(door)) {
    carrierGone = true;
  }
  int listError = platform::fileerr::kOk;
  if (listWasOpen) listError = reopenList(door.config.listDirectory, list);

  // 9. The result.
  // A program that writes no result to the call's own file (a script that
  // knows nothing of DSZLOG) leaves the outcome unsaid, as without a DSZLOG.
  const bool useDszLog = bbsLog || (ownLog && door.workArea.hasFile(kCallDszLog));
  TransferResult result;
  if (useDszLog) {
    result = readDszLog(logPath);
    if (result.carrierLost) carrierGone = true;
    logTransfer(door, TransferRecord{chosen.logName.empty() ? chosen.name : chosen.logName, protocol.letter, result});
  }

  // 10. The sysop's screen back.
  if (s.localDisplay) {
    screen.clearAll(7);
    for (int row = 1; row <= kSavedRows; ++row)
      for (int col = 1; col <= saved.cols; ++col)
        screen.setCell(row, col, saved.cells[static_cast<std::size_t>((row - 1) * saved.cols + (col - 1))]);
    s.localRow = savedRow;
    screen.setCursor(savedRow, 1);
  } else {
    s.localAttr = 7;
    screen.clear(1, 1, kWindowBottom, screen.cols(), 7);
    screen.setCursor(1, 1);
    s.localRow = 1;
  }
  drawStatusLine(door);

  // 11. The caller must still be there.
  if (remote && (carrierGone || door.line == nullptr || door.line->carrierLost())) carrierLost(door);

  // 12. The outcome.
  if (useDszLog) {
    printBlankLine(door);
    if (result.success) {
      s.outsideText = true;  // the speed is the transfer program's, from DSZLOG
      printColoured(door, "Transfer Successful, " + s.firstName + ". (Avg cps: " + result.cps + ")", colour::Green,
                    true);
    } else {
      printColoured(door, "Transfer Aborted...", colour::Red, true);
    }
  }
  if (listError != platform::fileerr::kOk) reportFileError(door, door.config.listDirectory + list.list.name, listError);
}

}  // namespace door

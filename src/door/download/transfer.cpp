#include "door/download/transfer.h"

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
#include "door/session/door.h"
#include "door/session/file_error.h"
#include "door/session/session_end.h"
#include "platform/files.h"
#include "platform/line_choice.h"

namespace door {

namespace {

constexpr const char* kBanner = "         (NOVRADEX Shell) * Protocol Transfer - Function Keys Disabled *";
constexpr std::uint8_t kBannerAttr = 14;  // yellow on black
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
    screen.write(23, 1, kBanner, kBannerAttr);
    drawStatusLine(door);
    screen.setCursor(1, 1);
  } else {
    screen.write(3, 1, kBanner, kBannerAttr);
    door.statusRowTop = 1;
    door.statusRowBottom = 2;
    drawStatusLine(door);
    screen.setCursor(4, 1);
  }
  s.statusForced = false;
}

}  // namespace

void runTransfer(Door& door, DownloadState& state, ListState& list, const ChosenDownload& chosen,
                 const Protocol& protocol) {
  CallerSession& s = door.session;
  platform::TextScreen& screen = *door.sys.screen;
  const bool remote = !s.local && door.line != nullptr;
  const bool useDszLog = door.dszLogSet && !door.dszLog.empty();

  // 1. What the script gets.
  const platform::LineRequest request = callerLineRequest(door);
  // On a telnet line the script's program speaks to the door's relay, which
  // keeps the telnet stream whole; elsewhere it gets the line itself.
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
  if (useDszLog) platform::deleteFile(door.dszLog);
  if (remote) closeCallerLine(door);
  screen.clear(1, 1, kWindowBottom, screen.cols(), 7);

  // 5, 6. The banner, then the script with the sysop's terminal.
  drawBanner(door, protocol.bannerBottom);
  waitTicks(door, kTicksBefore);
  screen.flush();
  if (state.terminal.release) state.terminal.release();
  bool carrierGone = false;
  if (relayed) {
    door.sys.commands->runAlongside(argv, sendRunOptions(handover), [&](int ended) {
      if (relay->run(relayLine, ended) == platform::RelayEnd::kCallerGone) carrierGone = true;
    });
  } else {
    door.sys.commands->run(argv, sendRunOptions(handover));
  }
  if (state.terminal.retake) state.terminal.retake();
  waitTicks(door, kTicksAfter);

  // 7, 8. The line and the list again.
  if (remote && !retakeCallerLine(door)) carrierGone = true;
  int listError = platform::fileerr::kOk;
  if (listWasOpen) listError = reopenList(door.config.listDirectory, list);

  // 9. The result.
  TransferResult result;
  if (useDszLog) {
    result = readDszLog(door.dszLog);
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

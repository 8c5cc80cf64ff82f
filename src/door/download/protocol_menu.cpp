#include "door/download/protocol_menu.h"

#include "door/download/download_command.h"
#include "door/download/transfer.h"
#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/list/list_output.h"
#include "door/list/list_state.h"
#include "door/session/door.h"

namespace door {

void protocolMenu(Door& door, DownloadState& state, ListState& list, const ChosenDownload& chosen) {
  CallerSession& s = door.session;
  const bool listArchive = chosen.which == 1;
  for (;;) {
    if (!list.downloads.searcher.present) showFileInformation(door, list, chosen);
    printBlankLine(door);
    std::string hotKeys = "N";
    bool marked = false;
    for (const Protocol& p : state.protocols) {
      const bool current = p.letter == s.protocolLetter;
      marked = marked || current;
      s.outsideText = true;  // the letter and the description come from PROTOCOL.DAT
      printColoured(door, std::string(current ? "=> " : "   ") + "(" + p.letter + ") " + p.description, colour::Cyan,
                    true);
      hotKeys += p.letter;
    }
    if (marked) {
      printColoured(door, "   (N) None", colour::Cyan, true);
    } else {
      printColoured(door, "=> (N) None", colour::Cyan, true);
      s.protocolLetter = "N";
    }
    std::string verify;
    if (listArchive) {
      s.outsideText = true;  // the archive's name is found on disk
      printColoured(door, "   (V) Verify contents of " + list.downloads.listArchive.name, colour::Brown, true);
      hotKeys += "V";
      verify = " (V)erify,";
    }
    printBlankLine(door);
    s.outsideText = true;  // a letter other than N is one of PROTOCOL.DAT's
    printColoured(door, "Select protocol," + verify + " (Enter)=(" + s.protocolLetter + ")? ", colour::Cyan, true,
                  NoNewlineReset);
    s.hotKeys = hotKeys;
    inputLine(door);
    s.hotKeys.clear();
    if (menuRestartAsked(door)) return;

    std::string answer = s.inputText;
    if (answer.size() > 1) continue;
    if (answer.empty()) answer = s.protocolLetter;
    if (answer == "V" && listArchive) {
      if (showArchiveDirectory(door, list)) continue;
      return;
    }
    if (answer == "N") {
      s.displayCancelled = true;
      return;
    }
    for (const Protocol& p : state.protocols) {
      if (p.letter == answer) {
        runTransfer(door, list, chosen, p);
        return;
      }
    }
  }
}

}  // namespace door

/*
 * Drives one whole run: draw the screen, ask for the type, convert in one or two passes, then ask
 * whether the saved copies may go. The questions share one prompt position and one console, and a
 * stop at either of them falls through to the common clean-up at the end.
 */
#include "converter/converter_run.h"

#include <cctype>
#include <utility>

#include "converter/answer_field.h"
#include "converter/converter_screen.h"
#include "converter/screen_files.h"

namespace converter {

namespace {

// The highlight stays on the last screen opened until another opens, so a screen that fails to
// open leaves no mark in the table.
void convertPass(Console& console, const ScreenAttrs& attrs, const std::string& directory, MacroKind kind) {
  int shown = -1;
  for (int i = 0; i < static_cast<int>(kScreenNames.size()); ++i) {
    const std::string_view name = kScreenNames[static_cast<std::size_t>(i)];
    auto opened = openScreen(directory, name, kind);
    if (!opened) continue;
    if (shown >= 0) showConverted(console.screen, attrs, shown, kind);
    showConverting(console.screen, attrs, i, kind);
    console.screen.flush();
    writeConverted(*opened, kind, name);
    shown = i;
  }
  if (shown >= 0) showConverted(console.screen, attrs, shown, kind);
}

// Which conversion the sysop picked: 1, 2, or 0 to quit.
int askFileType(Console& console, const ScreenAttrs& attrs) {
  for (;;) {
    auto answer = askOneCharacter(console, kPromptRow, kPromptCol, kTypePrompt, attrs.normal);
    // A stopped run and a bare Enter both quit; an unknown character asks again.
    if (!answer || answer->empty()) return 0;
    if (*answer == "1") return 1;
    if (*answer == "2") return 2;
  }
}

// True for D (delete the copies); S, or a stopped run, keeps them.
bool askDelete(Console& console, const ScreenAttrs& attrs) {
  for (;;) {
    auto answer = askOneCharacter(console, kPromptRow, kPromptCol, kSelectionPrompt, attrs.normal);
    if (!answer) return false;
    // An empty answer becomes a blank and asks again, so deletion takes an explicit D. The
    // unsigned cast keeps toupper defined for characters above 127.
    const char c = answer->empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>((*answer)[0])));
    if (c == 'S') return false;
    if (c == 'D') return true;
  }
}

}  // namespace

void runConverter(platform::TextScreen& screen, platform::Keyboard& keyboard, platform::Clock& clock,
                  const std::string& directory, bool colour, std::function<bool()> stopRequested) {
  Console console{screen, keyboard, clock, std::move(stopRequested)};
  const ScreenAttrs attrs = attributesFor(colour);
  const int keyFd = console.keyboard.fd();
  if (keyFd >= 0) console.clock.watch(keyFd);

  drawMainScreen(console.screen, attrs);
  const int choice = askFileType(console, attrs);
  if (choice == 1) {
    convertPass(console, attrs, directory, MacroKind::Wildcat);
  } else if (choice == 2) {
    // The plain pass replaces the files under their own names, yet the ANSI pass still needs the
    // colour codes, so the saved copies must outlive both passes.
    convertPass(console, attrs, directory, MacroKind::Plain);
    convertPass(console, attrs, directory, MacroKind::Ansi);
  }
  if (choice != 0) {
    drawSaveQuestion(console.screen, attrs);
    if (askDelete(console, attrs)) deleteSavedCopies(directory);
  }

  clearForExit(console.screen);
  console.screen.flush();
  if (keyFd >= 0) console.clock.unwatch(keyFd);
}

}  // namespace converter

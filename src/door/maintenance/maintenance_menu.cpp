#include "door/maintenance/maintenance_menu.h"

#include <algorithm>
#include <array>

#include "door/maintenance/config_editor.h"
#include "door/maintenance/maintenance_screen.h"
#include "door/maintenance/setup_help.h"
#include "door/session/config_file.h"
#include "door/session/door.h"
#include "door/session/session_end.h"
#include "door/session/start_door.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace door::maintenance {

namespace {
namespace key = platform::key;

enum class Choice { Edit = 1, Test = 2, Quit = 3 };

constexpr int kItemCol = 20;
constexpr int kFirstItemRow = 14;
constexpr int kPromptRow = 18;

class Menu {
 public:
  Menu(Door& door, MaintenanceInput& in)
      : door_(door), in_(in), s_(in.screen()), colour_(door.colourDisplay), a_(menuScheme(colour_)) {
    const std::string& t = door.texts.shortTitle;
    items_ = {" (1) Create and/or modify door config. files ", " (2) Run " + t + " door in local testing mode ",
              " (3) Quit - (End " + t + " local maintenance) "};
  }

  // Returns when the test mode is chosen.
  void run() {
    bool background = true;
    for (;;) {
      if (background) drawMaintenanceScreen(s_, a_, colour_, door_.texts.shortTitle, door_.texts.closingNotice);
      drawMenu();
      background = false;
      switch (choose()) {
        case Choice::Edit:
          if (auto name = configPrompt()) {
            editFile(*name);
            background = true;
          }
          break;
        case Choice::Test:
          if (auto name = configPrompt()) {
            if (auto graphics = graphicsPrompt()) {
              door_.configPath = configPathFor(*name, door_.programDirectory);
              door_.session.graphics = *graphics;
              s_.clearAll(7);
              s_.setCursor(1, 1);
              s_.flush();
              return;
            }
          }
          break;
        case Choice::Quit:
          finish();
      }
    }
  }

 private:
  int menuWidth() const {
    std::size_t w = 0;
    for (const auto& item : items_) w = std::max(w, item.size());
    return static_cast<int>(w);
  }

  void drawItem(int index, bool highlighted) {
    s_.write(kFirstItemRow + index, kItemCol, items_[static_cast<std::size_t>(index)],
             highlighted ? a_.title : a_.menu);
  }

  void drawMenu() {
    BoxSpec box;
    box.top = 13;
    box.left = 18;
    box.bottom = 18;
    box.right = 18 + menuWidth() + 3;
    box.attr = a_.menu;
    box.explode = true;
    box.shadow = true;
    box.shadowAttr = a_.shadow;
    drawBox(s_, box, &in_.clock());
    for (int i = 0; i < 3; ++i) drawItem(i, false);
    s_.write(kPromptRow, 26, std::string(" Select number or use arrows ") + char(24) + char(25) + " ", a_.menu);
    s_.showCursor(false);
  }

  Choice choose() {
    int current = 0;
    drawItem(current, true);
    for (;;) {
      const int k = in_.waitKey();
      int next = current;
      switch (k) {
        case key::Esc: return Choice::Quit;
        case key::Enter: return static_cast<Choice>(current + 1);
        case '1': return Choice::Edit;
        case '2': return Choice::Test;
        case '3': return Choice::Quit;
        case key::Down: next = (current + 1) % 3; break;
        case key::Up: next = (current + 2) % 3; break;
        default: break;
      }
      if (next != current) {
        drawItem(current, false);
        drawItem(next, true);
        current = next;
      }
    }
  }

  FieldSpec promptField(int col) const {
    FieldSpec f;
    f.row = kPromptRow;
    f.col = col;
    f.upperCase = true;
    f.attrEditing = a_.prompt;
    f.attrAfter = a_.prompt;
    return f;
  }

  // The file name, or nothing when the prompt is cancelled.
  std::optional<std::string> configPrompt() {
    s_.write(kPromptRow, 23, " Specify config file:              ", a_.prompt);
    std::string name = kDefaultConfigName;
    for (;;) {
      FieldResult r = in_.editField(std::string(name).append(12 - std::min<std::size_t>(12, name.size()), ' '),
                                    promptField(45));
      if (r.key == key::Esc || r.value.empty()) return std::nullopt;
      if (r.key == key::Enter) return r.value;
      name = r.value;
    }
  }

  std::optional<bool> graphicsPrompt() {
    s_.write(kPromptRow, 23, " Start with color graphics ([Y]/N)   ", a_.prompt);
    FieldSpec f = promptField(58);
    f.attrAfter = a_.graphicsAfter;
    std::string answer = "Y";
    for (;;) {
      FieldResult r = in_.editField(answer, f);
      if (r.key == key::Esc) return std::nullopt;
      if (r.key == key::Enter) return !r.value.empty() && r.value[0] == 'Y';
      answer = r.value.empty() ? " " : r.value;
    }
  }

  // A bare name is the file in the door's directory, where a door started
  // with that name reads it, wherever the sysop ran the editor from; the
  // help file is a shipped file of that directory too.
  void editFile(const std::string& name) {
    HelpFile help;
    openHelpFile(help, door_.programDirectory + kSetupHelpName);
    const std::string path = configPathFor(name, door_.programDirectory);
    // A file that is not there yet starts from the new-file settings.
    DoorConfig config;
    if (platform::fileExists(path)) {
      readConfig(door_, path);
      config = door_.config;
    }
    EditorSetup setup{colour_, door_.texts.shortTitle, door_.texts.titleSuffix, name, path};
    editConfiguration(in_, help, setup, config);
    closeHelpFile(help);
  }

  [[noreturn]] void finish() {
    s_.clearAll(7);
    s_.showCursor(true);
    s_.setCursor(1, 1);
    const std::string done = door_.texts.shortTitle + " Local Maintenance Completed";
    // Also on standard output, so that it stays readable after the program.
    if (door_.writeStdout) door_.writeStdout(done + "\n");
    s_.write(1, 1, done, 15);
    s_.setCursor(2, 1);
    s_.flush();
    in_.quit();
  }

  Door& door_;
  MaintenanceInput& in_;
  platform::TextScreen& s_;
  bool colour_;
  MenuScheme a_;
  std::array<std::string, 3> items_;
};
}  // namespace

void runMaintenance(Door& door, common::StopTest stop) {
  platform::Platform& sys = door.sys;
  MaintenanceInput in(MaintenanceIo{*sys.screen, *sys.keyboard, *sys.clock, std::move(stop),
                                    [&door] { endProgram(door); }});
  Menu(door, in).run();
}

void installMaintenanceHooks(Door& door) {
  door.hooks.maintenanceMenu = [](Door& d) {
    runMaintenance(d, [] { return platform::terminateRequested() || platform::hangupReceived(); });
  };
}

}  // namespace door::maintenance

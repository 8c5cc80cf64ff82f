#include "door/maintenance/config_editor.h"

#include <array>
#include <chrono>
#include <optional>

#include "door/maintenance/config_editor_fields.h"
#include "door/session/config_file.h"

namespace door::maintenance {

namespace {
namespace key = platform::key;

struct EditorScheme {
  std::uint8_t cleared;    // screen after clearing
  std::uint8_t frame;      // frame, labels, values, fields after editing, indicators
  std::uint8_t title;      // title, file line, hint line, save prompt
  std::uint8_t editing;    // the field being edited
  std::uint8_t pickList;   // BBS software pick list
  std::uint8_t saveField;  // the save answer
};
EditorScheme editorScheme(bool colour) {
  return colour ? EditorScheme{31, 31, 30, 78, 113, 31} : EditorScheme{7, 15, 15, 112, 112, 31};
}

const std::array<std::string, kFormFields> kLabels = {
    "BBS software (door file) type    : ", "Name of this system              : ",
    "Idle keyboard time-out (minutes) : ", "Disable CTS signal checking      : ",
    "Location of current NOVRAxxx.LST : ", "Disable (D)ownload option        : ",
    "Security needed to (D)ownload    : ", "Location of newest NOVRAxxx.ZIP  : ",
    "Disable `searching' message      : ", "Line type separating listings    : ",
    "Set non-standard COM information : ", "(F)ast-search area code or state : ",
    "Use a FOSSIL driver              : ",
};

constexpr int kLabelCol = 3;
constexpr int kValueCol = 38;
constexpr const char* kHint = "(F1=Help, ESC when finished)";
constexpr const char* kSavePrompt = "Save changes Y/N (ESC to continue editing) : ";
const std::array<const char*, bbs::kLastType> kBbsSoftware = {
    " 1) PCBoard 14.x  ", " 2) pcboard.sys   ", " 3) door.sys      ", " 4) Wildcat 3.x   ",
    " 5) dorinfo1.def  ", " 6) dorinfo1.def  ", " 7) sfdoors.dat   ", " 8) door32.sys    "};
// Rows of the pick list: its top line, one row for each type, its bottom line.
constexpr int kPickListTop = 15;
constexpr int kPickListBottom = kPickListTop + bbs::kLastType + 1;

std::string ch(int c) { return std::string(1, static_cast<char>(c)); }
std::string bars(int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(196)); }
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
int fieldRow(int field) { return field + 4; }

// A value made of digits only, at most `limit`; -1 otherwise.
long digitsValue(const std::string& v, long limit) {
  if (v.empty() || v.size() > 9) return -1;
  long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= limit ? n : -1;
}

// A directory as the door builds paths from it: ends with a separator.
std::string withSeparator(std::string dir) {
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

class Form {
 public:
  Form(MaintenanceInput& in, HelpFile& help, const EditorSetup& setup, DoorConfig& config)
      : in_(in), s_(in.screen()), help_(help), setup_(setup), c_(config), a_(editorScheme(setup.colour)) {}

  EditorEnd run() {
    in_.setIndicatorAttr(a_.frame);
    drawForm();
    int field = 1;
    for (;;) {
      bool subEdited = false;
      const int k = editFormField(field, subEdited);
      int next = field;
      switch (k) {
        case key::Up:
          if (!subEdited) next = field == 1 ? kFormFields : field - 1;
          break;
        case key::Down:
        case key::Enter:
          next = field == kFormFields ? 1 : field + 1;
          break;
        case key::F1:
          showHelp(in_, help_, field, setup_.colour);
          break;
        case key::Esc:
          if (auto end = savePrompt()) return *end;
          break;
        default:
          break;
      }
      if (next != field) {
        if (field == 1) s_.fill(kPickListTop, 54, kPickListBottom, 73, ' ', a_.cleared);
        if (field == 11) s_.fill(13, 51, 22, 77, ' ', a_.cleared);
      }
      field = next;
    }
  }

 private:
  FieldResult edit(std::string value, int row, int col, bool digits, bool upperCase) {
    FieldSpec f;
    f.row = row;
    f.col = col;
    f.digitsOnly = digits;
    f.upperCase = upperCase;
    f.attrEditing = a_.editing;
    f.attrAfter = a_.frame;
    f.indicators = true;
    f.helpAllowed = true;
    return in_.editField(std::move(value), f);
  }

  std::string shown(int field) const {
    switch (field) {
      case 1: return std::to_string(c_.bbsType);
      case 2: return c_.systemName;
      case 3: return std::to_string(c_.idleMinutes);
      case 4: return c_.flowControl == 2 ? "N" : "Y";
      case 5: return c_.listDirectory;
      case 6: return c_.downloadEnabled != 0 ? "N" : "Y";
      case 7: return std::to_string(c_.downloadSecurity);
      case 8: return c_.downloadDirectory;
      case 9: return c_.searchingMessage != 0 ? "N" : "Y";
      case 10: return std::to_string(c_.separatorType);
      case 11: return "N";
      case 12: return c_.fastSearch;
      case 13: return c_.useFossil == 1 ? "Y" : "N";
      default: return {};
    }
  }

  FieldShape shape(int field) const { return formFieldShape(field, shown(field)); }
  // The field as the editor starts it.
  std::string fieldValue(int field) const { return editStart(shown(field), shape(field)); }

  void showValue(int field) { s_.write(fieldRow(field), kValueCol, onForm(shown(field), shape(field)), a_.frame); }
  void showDropFileName() {
    s_.write(5, 42, "File name : " + onForm(c_.dropFileName, kDropFileNameShape), a_.frame);
  }

  void drawForm() {
    s_.clearAll(a_.cleared);
    in_.forgetIndicators();
    s_.write(1, 1, ch(214) + bars(78) + ch(183), a_.frame);
    for (int r = 2; r <= 24; ++r) {
      s_.write(r, 1, ch(186), a_.frame);
      s_.write(r, 80, ch(186), a_.frame);
    }
    s_.write(25, 1,
             ch(211) + bars(2) + " Ins: OFF " + bars(1) + " Num: OFF " + bars(1) + " Caps: OFF " + bars(17) +
                 blanks(10) + bars(2) + blanks(12) + bars(2) + ch(189),
             a_.frame);
    s_.write(1, 18, "[ " + setup_.shortTitle + setup_.titleSuffix + "Configuration File Editor ]", a_.title);
    s_.write(3, 3, "Configuration File : (" + upper(setup_.fileName) + ")", a_.title);
    for (int f = 1; f <= kFormFields; ++f) {
      s_.write(fieldRow(f), kLabelCol, kLabels[static_cast<std::size_t>(f - 1)], a_.frame);
      showValue(f);
    }
    if (c_.bbsType == bbs::PcBoardSys) showDropFileName();
    s_.write(20, 7, kHint, a_.title);
  }

  void drawPickList() {
    s_.write(kPickListTop, 54, ch(214) + bars(1) + "[ BBS Software ]" + bars(1) + ch(183), a_.pickList);
    for (std::size_t i = 0; i < kBbsSoftware.size(); ++i)
      s_.write(kPickListTop + 1 + static_cast<int>(i), 54, ch(186) + kBbsSoftware[i] + ch(186), a_.pickList);
    s_.write(kPickListBottom, 54, ch(211) + bars(18) + ch(189), a_.pickList);
  }

  static std::string baseText(const std::string& base) {
    return base.size() < 4 ? std::string(4 - base.size(), '0') + base : base;
  }
  void showPort(int port) {
    const auto i = static_cast<std::size_t>(port - 3);
    s_.write(port + 13, 64, onForm(baseText(c_.comBase[i]), kPortBaseShape), a_.frame);
    s_.write(port + 13, 74, onForm(std::to_string(c_.comIrq[i]), kPortIrqShape), a_.frame);
  }

  void drawPortTable() {
    s_.write(13, 51, ch(214) + bars(3) + "[ Port Addresses  ]" + bars(3) + ch(183), a_.frame);
    s_.write(14, 51, ch(186) + " COM1 Base: 03F8 IRQ: 4  " + ch(186), a_.frame);
    s_.write(15, 51, ch(186) + " COM2 Base: 02F8 IRQ: 3  " + ch(186), a_.frame);
    for (int port = 3; port <= 8; ++port) {
      s_.write(port + 13, 51, ch(186) + " COM" + std::to_string(port) + " Base:      IRQ:    " + ch(186), a_.frame);
      showPort(port);
    }
    s_.write(22, 51, ch(211) + bars(25) + ch(189), a_.frame);
  }

  void editPorts() {
    int port = 3;
    for (;;) {
      const auto i = static_cast<std::size_t>(port - 3);
      const int row = port + 13;
      FieldResult base;
      for (;;) {
        base = edit(editStart(baseText(c_.comBase[i]), kPortBaseShape), row, 64, false, true);
        if (base.typed && !base.value.empty()) c_.comBase[i] = base.value;
        showPort(port);
        if (base.key != key::F1) break;
        showHelp(in_, help_, 11, setup_.colour);
      }
      if (base.key == key::Esc) return;
      FieldResult irq;
      for (;;) {
        irq = edit(editStart(std::to_string(c_.comIrq[i]), kPortIrqShape), row, 74, true, false);
        if (long v = digitsValue(irq.value, 15); v >= 0 && irq.typed)
          c_.comIrq[i] = static_cast<int>(v);
        showPort(port);
        if (irq.key != key::F1) break;
        showHelp(in_, help_, 11, setup_.colour);
      }
      switch (irq.key) {
        case key::Up: port = port == 3 ? 8 : port - 1; break;
        case key::Down:
        case key::Enter: port = port == 8 ? 3 : port + 1; break;
        case key::Esc: return;
        default: break;
      }
    }
  }

  int editBbsType(bool& subEdited) {
    drawPickList();
    const int before = c_.bbsType;
    FieldResult r = edit(fieldValue(1), fieldRow(1), kValueCol, true, false);
    if (long v = digitsValue(r.value, bbs::kLastType); v >= 1 && r.typed)
      c_.bbsType = static_cast<int>(v);
    showValue(1);
    if (r.key == key::Esc || r.key == key::F1) return r.key;
    if (c_.bbsType != bbs::PcBoardSys) {
      s_.write(5, 42, blanks(25), a_.cleared);
      return r.key;
    }
    if (c_.dropFileName.empty() || c_.bbsType != before) c_.dropFileName = "PCBOARD.SYS";
    showDropFileName();
    FieldResult name = edit(editStart(c_.dropFileName, kDropFileNameShape), 5, 54, false, true);
    if (name.typed && !name.value.empty()) c_.dropFileName = name.value;
    showDropFileName();
    subEdited = true;
    return name.key;
  }

  int editComPorts(bool& subEdited) {
    drawPortTable();
    FieldResult r = edit("N", fieldRow(11), kValueCol, false, true);
    while (r.value == "Y" && r.key != key::F1) {
      editPorts();
      subEdited = true;
      r = edit("N", fieldRow(11), kValueCol, false, true);
    }
    return r.key;
  }

  static bool yes(const FieldResult& r) { return r.value == "Y"; }
  static bool no(const FieldResult& r) { return r.value == "N"; }

  int editFormField(int field, bool& subEdited) {
    if (field == 1) return editBbsType(subEdited);
    if (field == 11) return editComPorts(subEdited);
    const bool digits = field == 3 || field == 7 || field == 10;
    const bool upperCase = field != 2 && !digits;
    FieldResult r = edit(fieldValue(field), fieldRow(field), kValueCol, digits, upperCase);
    // Only what the sysop typed changes a setting: a value the form cannot
    // show whole, or one outside the editor's range, survives being passed
    // over; typed again, even as it was shown, it is what the form took.
    if (!r.typed) {
      showValue(field);
      return r.key;
    }
    switch (field) {
      case 2:
        if (!r.value.empty()) c_.systemName = r.value;
        break;
      case 3:
        if (long v = digitsValue(r.value, 9); v >= 1) c_.idleMinutes = static_cast<int>(v);
        break;
      case 4:
        if (yes(r)) c_.flowControl = 0;
        if (no(r)) c_.flowControl = 2;
        break;
      case 5:
        if (!r.value.empty()) c_.listDirectory = withSeparator(r.value);
        break;
      case 6:
        if (yes(r)) c_.downloadEnabled = 0;
        if (no(r)) c_.downloadEnabled = 1;
        break;
      case 7:
        if (long v = digitsValue(r.value, 99999); v >= 0) c_.downloadSecurity = static_cast<std::int32_t>(v);
        break;
      case 8:
        if (r.value.empty()) {
          c_.downloadDirectory = "NONE";
        } else {
          c_.downloadDirectory = r.value == "NONE" ? r.value : withSeparator(r.value);
        }
        break;
      case 9:
        if (yes(r)) c_.searchingMessage = 0;
        if (no(r)) c_.searchingMessage = 1;
        break;
      case 10:
        if (long v = digitsValue(r.value, 3); v >= 0) c_.separatorType = static_cast<int>(v);
        break;
      case 12:
        c_.fastSearch = r.value;
        break;
      case 13:
        if (yes(r)) c_.useFossil = 1;
        if (no(r)) c_.useFossil = 0;
        break;
      default:
        break;
    }
    showValue(field);
    return r.key;
  }

  // Nothing when editing goes on.
  std::optional<EditorEnd> savePrompt() {
    s_.write(20, 3, kSavePrompt, a_.title);
    FieldSpec f;
    f.row = 20;
    f.col = 48;
    f.upperCase = true;
    f.attrEditing = a_.saveField;
    f.attrAfter = a_.saveField;
    f.indicators = true;
    std::string answer = "Y";
    for (;;) {
      FieldResult r = in_.editField(answer, f);
      if (r.key == key::Esc) {
        s_.write(20, 3, blanks(46), a_.cleared);
        s_.write(20, 7, kHint, a_.title);
        return std::nullopt;
      }
      if (r.key == key::Enter && r.value == "Y") return save();
      if (r.key == key::Enter && r.value == "N") return EditorEnd::NotSaved;
      answer = r.value.empty() ? " " : r.value;
    }
  }

  EditorEnd save() {
    prepareForSave(c_);
    if (writeConfig(c_, setup_.path) == 0) return EditorEnd::Saved;
    // The save goes through a temporary file: what was there is untouched.
    // The path on a row of its own (cut at the screen's width if it must),
    // so that the reason is never cut off.
    const int row = std::max(1, std::min(s_.cursorRow(), s_.rows() - 1));
    s_.write(row, 1, "Error creating " + setup_.path, 15);
    s_.write(row + 1, 1, "Not saved, the file is as it was", 15);
    s_.flush();
    // Long enough to be read before the menu comes back.
    in_.clock().sleep(std::chrono::seconds(2));
    return EditorEnd::SaveFailed;
  }

  MaintenanceInput& in_;
  platform::TextScreen& s_;
  HelpFile& help_;
  const EditorSetup& setup_;
  DoorConfig& c_;
  EditorScheme a_;
};
}  // namespace

const std::string& formLabel(int field) { return kLabels.at(static_cast<std::size_t>(field - 1)); }

void prepareForSave(DoorConfig& c) {
  switch (c.bbsType) {
    case bbs::PcBoard: c.dropFileName = "PCBOARD.SYS"; break;
    case bbs::PcBoardSys: break;
    case bbs::DoorSys:
    case bbs::Wildcat: c.dropFileName = "DOOR.SYS"; break;
    case bbs::DorinfoGr2:
    case bbs::DorinfoNonZero: c.dropFileName = "dorinfo"; break;
    case bbs::SfDoors: c.dropFileName = "SFDOORS.DAT"; break;
    case bbs::Door32: c.dropFileName = "DOOR32.SYS"; break;
    default: break;
  }
  c.reserved10.clear();
  c.reserved26.clear();
}

EditorEnd editConfiguration(MaintenanceInput& in, HelpFile& help, const EditorSetup& setup, DoorConfig& config) {
  return Form(in, help, setup, config).run();
}

}  // namespace door::maintenance

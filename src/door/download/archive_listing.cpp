#include "door/download/archive_listing.h"

#include <string_view>

#include "common/date_text.h"

namespace door {

namespace {

// Size 7, blanks 2, method 8, size 8, blanks 2, date 8, blanks 2, time 5 and
// blanks 2: the name starts in column 45 and must end by column 79.
constexpr std::size_t kNameRoom = 79 - 44;

std::string twoDigits(unsigned v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string rightAligned(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string upper(std::string t) {
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

bool startsEnds(const std::string& name, std::string_view ext) {
  return name.size() >= 5 + ext.size() && name.compare(0, 5, "NOVRA") == 0 &&
         name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

bool isControl(unsigned char c) { return c < 32 || c == 127; }

// A member the door will name on an extractor's command line and open in
// the list directory: no directory part and no control bytes, so a crafted
// archive cannot point the door at a file outside the list directory.
bool usableMemberName(const std::string& name) {
  for (unsigned char c : name)
    if (isControl(c) || c == '/' || c == '\\') return false;
  return true;
}

platform::CalendarDate dosCalendarDate(std::uint16_t dosDate) {
  return {1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31};
}

}  // namespace

// The year in two digits: 80 + the year field alone gives "126" for 2026.
std::string dosDateText(std::uint16_t dosDate) {
  return twoDigits((dosDate / 32u) % 16u) + "-" + twoDigits(dosDate % 32u) + "-" +
         twoDigits((80u + dosDate / 512u) % 100u);
}

std::string dosTimeText(std::uint16_t dosTime) {
  return twoDigits((dosTime / 2048u) % 32u) + ":" + twoDigits((dosTime / 32u) % 64u);
}

std::string zipMethodText(std::uint16_t method) {
  switch (method) {
    case 0: return " Stored ";
    case 1: return " Shrunk ";
    case 2: case 3: case 4: case 5: return "Reduced ";
    case 6: return "Imploded";
    default: return "Unknown ";
  }
}

std::string arjMethodText(std::uint8_t method) {
  const std::string number = std::to_string(method);
  return number.size() == 1 ? " Type " + number + " " : " Type" + rightAligned(number, 3);
}

std::string fittedNumber(std::uint64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  // Rounded to the nearest unit; 2^64 is 16E, so the units never run out.
  for (const char* unit = "KMGTPE"; text.size() > width && *unit; ++unit) {
    value = value / 1024 + (value % 1024 >= 512 ? 1 : 0);
    text = std::to_string(value) + *unit;
  }
  return rightAligned(text, width);
}

std::string shownMemberName(const std::string& name) {
  std::string shown = name.substr(0, kNameRoom);
  for (char& c : shown)
    if (isControl(static_cast<unsigned char>(c))) c = '?';
  return shown;
}

void addMember(ArchiveDirectory& dir, const MemberHeader& m) {
  std::string stored = trimmed(m.name);
  std::string name = upper(stored);
  if (usableMemberName(name)) {
    if (startsEnds(name, ".LST")) {
      dir.listMember.name = name;
      dir.listMember.storedName = stored;
      dir.listMember.dateText = dosDateText(m.dosDate);
      dir.listMember.day = common::dayNumber(dosCalendarDate(m.dosDate));
    } else if (startsEnds(name, ".TXT")) {
      dir.textMember = name;
      dir.textMemberStored = stored;
    } else if (startsEnds(name, ".NWS")) {
      dir.newsMember = name;
      dir.newsMemberStored = stored;
    }
  }
  dir.lines.push_back(fittedNumber(m.uncompressedSize, 7) + "  " + m.methodText + fittedNumber(m.compressedSize, 8) +
                      "  " + dosDateText(m.dosDate) + "  " + dosTimeText(m.dosTime) + "  " +
                      rightAligned(shownMemberName(name), 12));
  dir.totalLength += m.uncompressedSize;
  dir.totalSize += m.compressedSize;
  ++dir.filesCounted;
}

std::string archiveTotalsLine(const ArchiveDirectory& dir) {
  return fittedNumber(dir.totalLength, 7) + std::string(11, ' ') + fittedNumber(dir.totalSize, 7) +
         std::string(19, ' ') + std::to_string(dir.filesCounted);
}

}  // namespace door

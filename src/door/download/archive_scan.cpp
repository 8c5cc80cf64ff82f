#include "door/download/archive_scan.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "common/date_text.h"

namespace door {

namespace {

std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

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

// A member the door will name on an extractor's command line and open in
// the list directory: no directory part and no control bytes, so a crafted
// archive cannot point the door at a file outside the list directory.
bool usableMemberName(const std::string& name) {
  for (unsigned char c : name)
    if (c < 32 || c == '/' || c == '\\') return false;
  return true;
}

platform::CalendarDate dosCalendarDate(std::uint16_t dosDate) {
  return {1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31};
}

// ARJ's Unix ports store the modification time as Unix seconds (host OS 2)
// where DOS packers store a DOS date and time; shown as local time.
void unixToDos(std::uint32_t seconds, std::uint16_t& dosDate, std::uint16_t& dosTime) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    dosDate = static_cast<std::uint16_t>((1 << 5) | 1);
    dosTime = 0;
    return;
  }
  dosDate = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  dosTime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

constexpr unsigned char kArjHostUnix = 2;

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
  dir.lines.push_back(rightAligned(std::to_string(m.uncompressedSize), 7) + "  " + m.methodText +
                      rightAligned(std::to_string(m.compressedSize), 8) + "  " + dosDateText(m.dosDate) +
                      "  " + dosTimeText(m.dosTime) + "  " + rightAligned(name, 12));
  dir.totalLength += m.uncompressedSize;
  dir.totalSize += m.compressedSize;
  ++dir.filesCounted;
}

namespace {

// Reads exactly n bytes inside the archive; false when fewer arrive.
bool readFully(common::ByteSource& src, std::int64_t length, std::int64_t at, void* buf, std::size_t n) {
  if (at < 0 || at + static_cast<std::int64_t>(n) > length) return false;
  std::size_t got = 0;
  return src.readAt(at, static_cast<char*>(buf), n, got) == 0 && got == n;
}

// Reads what there is of n bytes inside the archive.
std::size_t readSome(common::ByteSource& src, std::int64_t length, std::int64_t at, char* buf, std::size_t n) {
  if (at < 0 || at >= length) return 0;
  n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), length - at));
  std::size_t got = 0;
  if (src.readAt(at, buf, n, got) != 0) return 0;
  return got;
}

}  // namespace

ArchiveDirectory scanZip(common::ByteSource& archive, std::int64_t length) {
  ArchiveDirectory dir;
  std::int64_t pos = 0;
  for (int n = 1; n <= ArchiveDirectory::kMaxMembers; ++n) {
    std::array<unsigned char, 30> h{};
    if (!readFully(archive, length, pos, h.data(), h.size()) || h[0] != 'P' || h[1] != 'K' || h[2] != 3 || h[3] != 4) {
      if (n == 1) dir.unreadable = true;
      break;
    }
    MemberHeader m;
    m.methodText = zipMethodText(le16(&h[8]));
    m.dosTime = le16(&h[10]);
    m.dosDate = le16(&h[12]);
    m.compressedSize = le32(&h[18]);
    m.uncompressedSize = le32(&h[22]);
    std::uint16_t nameLength = le16(&h[26]);
    std::uint16_t extraLength = le16(&h[28]);
    pos += static_cast<std::int64_t>(h.size());
    m.name.resize(nameLength);
    m.name.resize(readSome(archive, length, pos, m.name.data(), nameLength));
    pos += nameLength;
    addMember(dir, m);
    dir.memberCount = n;
    pos += extraLength + static_cast<std::int64_t>(m.compressedSize);
  }
  return dir;
}

ArchiveDirectory scanArj(common::ByteSource& archive, std::int64_t length) {
  ArchiveDirectory dir;
  std::array<unsigned char, 4> id{};
  // The main header: id 60h EAh, its size; then header, check value and the
  // extended header size.
  if (!readFully(archive, length, 0, id.data(), id.size()) || id[0] != 0x60 || id[1] != 0xEA) {
    dir.unreadable = true;
    return dir;
  }
  std::int64_t pos = 4 + static_cast<std::int64_t>(le16(&id[2])) + 6;
  for (int n = 1; n <= ArchiveDirectory::kMaxMembers; ++n) {
    bool got = readFully(archive, length, pos, id.data(), id.size());
    std::uint16_t basicSize = got && id[0] == 0x60 && id[1] == 0xEA ? le16(&id[2]) : 0;
    if (basicSize == 0) {
      if (n == 1) dir.unreadable = true;
      break;
    }
    pos += 4;
    std::string header(static_cast<std::size_t>(basicSize) + 4, '\0');
    header.resize(readSome(archive, length, pos, header.data(), header.size()));
    pos += basicSize + 4;
    header.resize(static_cast<std::size_t>(basicSize) + 4, '\0');  // a short read reads as zeros
    const auto* b = reinterpret_cast<const unsigned char*>(header.data());
    MemberHeader m;
    m.methodText = " Type " + std::to_string(b[5]) + " ";
    if (b[3] == kArjHostUnix) {
      unixToDos(le32(&b[8]), m.dosDate, m.dosTime);
    } else {
      m.dosTime = le16(&b[8]);
      m.dosDate = le16(&b[10]);
    }
    m.compressedSize = le32(&b[12]);
    m.uncompressedSize = le32(&b[16]);
    std::size_t nameAt = b[0];
    if (nameAt < basicSize) {
      std::size_t end = header.find('\0', nameAt);
      if (end == std::string::npos || end > basicSize) end = basicSize;
      m.name = header.substr(nameAt, end - nameAt);
    }
    addMember(dir, m);
    dir.memberCount = n;
    pos += 2 + static_cast<std::int64_t>(m.compressedSize);
    if (pos + 5 > length) break;
  }
  return dir;
}

ArchiveDirectory scanArchive(common::ByteSource& archive, std::int64_t length, ArchiveKind kind) {
  return kind == ArchiveKind::Zip ? scanZip(archive, length) : scanArj(archive, length);
}

}  // namespace door

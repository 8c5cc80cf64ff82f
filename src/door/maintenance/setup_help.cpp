#include "door/maintenance/setup_help.h"

namespace door::maintenance {

namespace {
struct HelpScheme {
  std::uint8_t frame;   // window and the first four lines
  std::uint8_t page;    // other lines
  std::uint8_t notice;  // " Press ESC to exit help "
  std::uint8_t hidden;  // the key field nobody needs to see
};
HelpScheme helpScheme(bool colour) { return colour ? HelpScheme{113, 112, 78, 68} : HelpScheme{112, 112, 7, 0}; }

std::string ch(int c) { return std::string(1, static_cast<char>(c)); }

bool readByte(platform::File& f, std::uint8_t& b) {
  std::size_t got = 0;
  return f.read(&b, 1, got) == platform::fileerr::kOk && got == 1;
}
}  // namespace

void openHelpFile(HelpFile& help, const std::string& path) {
  closeHelpFile(help);
  help.offsets.fill(0);
  if (help.file.open(path, platform::File::Mode::Read) != platform::fileerr::kOk) {
    help.state = HelpFile::State::NotFound;
    return;
  }
  std::array<std::uint8_t, kHelpTableBytes> table{};
  std::size_t got = 0;
  help.file.read(table.data(), table.size(), got);
  for (std::size_t i = 0; i < help.offsets.size() && 2 * i + 1 < got; ++i)
    help.offsets[i] = static_cast<std::uint16_t>(table[2 * i] | table[2 * i + 1] << 8);
  if (got < 2 || help.offsets[0] != kHelpVersion) {
    help.state = HelpFile::State::WrongVersion;
    help.file.close();
    return;
  }
  help.state = HelpFile::State::Open;
}

void closeHelpFile(HelpFile& help) {
  if (help.file.isOpen()) help.file.close();
  help.state = HelpFile::State::NotFound;
}

std::vector<std::string> readHelpPage(HelpFile& help, int page) {
  std::vector<std::string> lines;
  if (help.state != HelpFile::State::Open || page < 1 || page > kHelpPages) return lines;
  if (help.file.seek(help.offsets[static_cast<std::size_t>(page)]) != platform::fileerr::kOk) return lines;
  while (lines.size() < static_cast<std::size_t>(kHelpPageLines)) {
    std::uint8_t len = 0;
    if (!readByte(help.file, len) || len == kHelpPageEnd) break;
    std::string text(len, '\0');
    std::size_t got = 0;
    if (len > 0) help.file.read(text.data(), len, got);
    text.resize(got);
    lines.push_back(text);
    if (got < len) break;
  }
  return lines;
}

void showHelp(MaintenanceInput& in, HelpFile& help, int page, bool colour) {
  platform::TextScreen& s = in.screen();
  const HelpScheme a = helpScheme(colour);
  const platform::TextScreen::Snapshot saved = s.save();

  const std::string bar(74, static_cast<char>(196));
  s.write(2, 3, ch(214) + bar + ch(183), a.frame);
  for (int r = 3; r <= 24; ++r) s.write(r, 3, ch(186) + std::string(74, ' ') + ch(186), a.frame);
  s.write(24, 3, ch(211) + bar + ch(189), a.frame);

  switch (help.state) {
    case HelpFile::State::Open: {
      int row = 3;
      for (const std::string& line : readHelpPage(help, page)) {
        s.write(row, 5, line, row <= 6 ? a.frame : a.page);
        ++row;
      }
      break;
    }
    case HelpFile::State::NotFound:
      s.write(4, 26, "NOVRAMNT.HLP was not found!", a.frame);
      break;
    case HelpFile::State::WrongVersion:
      s.write(4, 25, "Wrong version of NOVRAMNT.HLP!", a.frame);
      break;
  }
  s.write(23, 28, " Press ESC to exit help ", a.notice);

  FieldSpec key;
  key.row = 23;
  key.col = 51;
  key.attrEditing = a.hidden;
  key.attrAfter = a.hidden;
  key.indicators = true;
  while (in.editField(" ", key).key != platform::key::Esc) {
  }
  s.restore(saved);
  in.forgetIndicators();
}

std::string encodeHelpFile(const std::vector<std::vector<std::string>>& pages) {
  std::string out(kHelpTableBytes, '\0');
  auto put16 = [&out](std::size_t at, std::size_t v) {
    out[at] = static_cast<char>(v & 0xff);
    out[at + 1] = static_cast<char>(v >> 8 & 0xff);
  };
  put16(0, kHelpVersion);
  for (std::size_t n = 0; n < pages.size() && n < static_cast<std::size_t>(kHelpPages); ++n) {
    put16(2 * (n + 1), out.size());
    const auto& lines = pages[n];
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kHelpPageLines); ++i) {
      std::string line = lines[i].substr(0, 218);
      out += static_cast<char>(line.size());
      out += line;
    }
    if (lines.size() < static_cast<std::size_t>(kHelpPageLines)) out += static_cast<char>(kHelpPageEnd);
  }
  return out;
}

}  // namespace door::maintenance

#include "door/maintenance/personalise.h"

#include <array>
#include <optional>
#include <vector>

#include "common/personal_block.h"
#include "common/scramble.h"
#include "door/maintenance/console_lines.h"
#include "platform/files.h"
#include "platform/replacement_file.h"

namespace door::maintenance {

namespace {

namespace pb = common::personal;

constexpr std::size_t kPhoneLength = 12;
constexpr std::uint8_t kFieldAttr = 112;  // black on light grey
// A program file past this size is no searcher; it is not read in.
constexpr std::int64_t kLargestProgram = 64 * 1024 * 1024;
const platform::FileStamp kReleaseStamp{{1992, 11, 14}, 0};

// The packer and its options, held scrambled like the door's other
// command texts.
constexpr std::string_view kPackerKey = "q7Tz!";
constexpr std::array<unsigned char, 9> kPackerScrambled = {0x8B, 0xDE, 0xA4, 0xDA, 0x8C, 0x80, 0x97, 0xF9, 0xA2};

std::vector<std::string> packerWords() {
  std::string text(kPackerScrambled.begin(), kPackerScrambled.end());
  common::scrambleText(text, kPackerKey);
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const auto blank = text.find(' ', at);
    const auto end = blank == std::string::npos ? text.size() : blank;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Ends the current line when something stands on it, then `n` empty lines.
void emptyLines(ConsoleLines& out, int n) {
  if (out.screen().cursorCol() > 1) out.newLine();
  for (int i = 0; i < n; ++i) out.newLine();
}

std::string baseName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// A file of the directory by name in any case; nothing when there is none.
std::optional<std::string> existingName(const std::string& dir, std::string_view name) {
  const std::string host = platform::hostPath(platform::joinPath(dir, name));
  if (!platform::fileExists(host)) return std::nullopt;
  return baseName(host);
}

bool isNone(std::string_view dir) {
  return dir.size() == 4 && (dir[0] | 0x20) == 'n' && (dir[1] | 0x20) == 'o' && (dir[2] | 0x20) == 'n' &&
         (dir[3] | 0x20) == 'e';
}

std::optional<std::string> askPhone(PersonaliseIo& io, ConsoleLines& out) {
  common::KeyInput in{io.screen, io.keyboard, io.clock, io.stop};
  for (;;) {
    emptyLines(out, 1);
    out.printLine("You must enter your system's PHONE number. This will appear");
    out.printLine("in your personalized copy of LOKNOVR.EXE.      xxx-xxx-xxxx");
    out.print("Enter your system's PHONE in the above format: ");
    const common::FieldSpec field{io.screen.cursorRow(), io.screen.cursorCol(), static_cast<int>(kPhoneLength),
                                  kFieldAttr, false};
    auto typed = common::editField(in, field);
    io.screen.setCursor(field.row, field.col + field.width);
    const std::string phone = typed ? common::trimBlanks(*typed) : std::string();
    if (phone.empty()) return std::nullopt;
    if (phone.size() == kPhoneLength) return phone;
  }
}

enum class Patch { Done, WrongVersion, WriteFailed };

// What the sysop reads after a file step that failed.
std::string failureReason(int error) {
  switch (error) {
    case platform::fileerr::kDiskFull: return "disk full";
    case platform::fileerr::kAccessDenied: return "access denied";
    case platform::fileerr::kNotFound: return "file not found";
    default: return "file error " + std::to_string(error);
  }
}

// Writes the record into the program's block, through a copy renamed over
// the program (with the release's date) once it is whole: a failed write
// leaves the program as it was. WrongVersion when the file holds no block
// of this layout.
Patch patchProgram(platform::File& program, const std::string& path, const std::string& name,
                   const std::string& phone, int& error) {
  const std::int64_t size = program.size();
  if (size <= 0 || size > kLargestProgram) return Patch::WrongVersion;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t have = 0;
  if (program.seek(0) != platform::fileerr::kOk) return Patch::WrongVersion;
  while (have < bytes.size()) {
    std::size_t got = 0;
    if (program.read(bytes.data() + have, bytes.size() - have, got) != platform::fileerr::kOk || got == 0) break;
    have += got;
  }
  program.close();
  if (have != bytes.size()) return Patch::WrongVersion;
  const auto at = pb::findBlock(bytes);
  if (!at) return Patch::WrongVersion;
  for (const auto& patch : pb::patchesFor(*at, pb::makeRecord(name, phone))) {
    if (patch.offset > bytes.size() || patch.bytes.size() > bytes.size() - patch.offset) return Patch::WrongVersion;
    bytes.replace(patch.offset, patch.bytes.size(), patch.bytes);
  }
  platform::ReplacementFile out;
  error = out.create(path);
  if (error == platform::fileerr::kOk) error = out.write(bytes);
  if (error == platform::fileerr::kOk) error = out.commit(kReleaseStamp);
  return error == platform::fileerr::kOk ? Patch::Done : Patch::WriteFailed;
}

int pack(PersonaliseIo& io, const std::string& workDir, const std::string& programName) {
  std::vector<std::string> argv = packerWords();
  argv.push_back(existingName(workDir, kSearcherArchive).value_or(std::string(kSearcherArchive)));
  if (auto manual = existingName(workDir, kSearcherManual)) argv.push_back(*manual);
  argv.push_back(programName);
  platform::RunOptions options;
  options.workDir = workDir;
  options.discardOutput = true;  // the local screen is ours; zip must not write over it
  return io.commands.run(argv, options);
}

}  // namespace

PersonaliseResult personaliseSearcher(PersonaliseIo& io, const PersonaliseSettings& settings) {
  PersonaliseResult result;
  ConsoleLines out(io.screen);
  out.clear();
  const std::string workDir = settings.workDirectory.empty() ? std::string(".") : settings.workDirectory;

  const std::string programPath = platform::hostPath(platform::joinPath(workDir, kSearcherProgram));
  platform::File program;
  if (program.open(programPath, platform::File::Mode::ReadWrite) != platform::fileerr::kOk) {
    emptyLines(out, 1);
    out.printLine("Could not access LOKNOVR.EXE");
    io.screen.flush();
    result.outcome = PersonaliseOutcome::NoAccess;
    return result;
  }
  out.printLine("Note: PKZIP.EXE must be available (pathed) for this process to be successful.");
  const auto phone = askPhone(io, out);
  if (!phone) {
    program.close();
    io.screen.flush();
    result.outcome = PersonaliseOutcome::NoPhone;
    return result;
  }

  emptyLines(out, 2);
  out.print("Personalizing your copy of LOKNOVR.EXE ...");
  io.screen.flush();
  int patchError = platform::fileerr::kOk;
  const Patch patch = patchProgram(program, programPath, settings.systemName, *phone, patchError);
  program.close();
  result.patched = patch == Patch::Done;
  if (patch == Patch::WrongVersion) out.print(" SKIPPED - Wrong version of LOKNOVR!");
  if (patch == Patch::WriteFailed) {
    out.print(" FAILED (" + failureReason(patchError) + "), not changed");
    result.outcome = PersonaliseOutcome::Failed;
  }

  emptyLines(out, 2);
  out.print("Adding LOKNOVR.DOC and LOKNOVR.EXE to LOKNOVR.ZIP ...");
  io.screen.flush();
  result.packStatus = pack(io, workDir, baseName(programPath));
  if (result.packStatus == platform::kNotRun) {
    emptyLines(out, 0);
    out.print("zip could not be started - is the zip package installed?");
  } else if (result.packStatus != 0) {
    emptyLines(out, 0);
    out.print("zip ended with exit status " + std::to_string(result.packStatus));
  }
  if (result.packStatus != 0) result.outcome = PersonaliseOutcome::Failed;

  const std::string& download = settings.downloadDirectory;
  const std::string archive =
      existingName(settings.programDirectory, kSearcherArchive).value_or(std::string(kSearcherArchive));
  const std::string from = platform::joinPath(settings.programDirectory, archive);
  const std::string to = platform::joinPath(download, archive);
  // The download directory may be the program directory under another
  // spelling ("door/./", a link), or hold a link to its archive: what counts
  // is whether the two are the same files, not how their names read.
  if (!download.empty() && !isNone(download) && !platform::sameFile(download, settings.programDirectory) &&
      !platform::sameFile(from, to)) {
    emptyLines(out, 2);
    out.print("Copying LOKNOVR.ZIP to " + download + " ...");
    io.screen.flush();
    const int copyError = platform::copyFile(from, to);
    result.copied = copyError == platform::fileerr::kOk;
    if (!result.copied) {
      out.print(" FAILED (" + failureReason(copyError) + ")");
      result.outcome = PersonaliseOutcome::Failed;
    }
  }

  emptyLines(out, 2);
  out.printLine(result.outcome == PersonaliseOutcome::Failed ? "LOKNOVR personalization failed!"
                                                              : "LOKNOVR personalization completed!");
  io.screen.flush();
  return result;
}

}  // namespace door::maintenance

/*
 * Supplies a conversion pass with its source text and output file, and stores the result.
 * openScreen comes first and hands both to writeConverted; the two must get the same kind, since
 * one picks the file name by it and the other the text. deleteSavedCopies belongs after the last
 * pass, because later passes read those copies.
 */
#include "converter/screen_files.h"

namespace converter {

namespace {

std::string savedPath(const std::string& directory, std::string_view name) {
  std::string file(name);
  file += kSavedSuffix;
  return platform::joinPath(directory, file);
}

}  // namespace

std::string outputName(std::string_view name, MacroKind kind) {
  std::string out(name);
  // MENU becomes MENUG, so the ANSI pass leaves the plain pass's MENU alone.
  if (kind == MacroKind::Ansi) out += 'G';
  return out;
}

std::optional<OpenedScreen> openScreen(const std::string& directory, std::string_view name, MacroKind kind) {
  const std::string saved = savedPath(directory, name);
  if (!platform::fileExists(saved)) {
    if (platform::renameFile(platform::joinPath(directory, name), saved) != platform::fileerr::kOk)
      return std::nullopt;
  }
  OpenedScreen screen;
  if (platform::readWholeFile(saved, screen.source) != platform::fileerr::kOk) return std::nullopt;
  const std::string out = platform::joinPath(directory, outputName(name, kind));
  if (screen.output.open(out, platform::File::Mode::Create) != platform::fileerr::kOk) return std::nullopt;
  return screen;
}

void writeConverted(OpenedScreen& screen, MacroKind kind, std::string_view name) {
  // A failed write has nobody to tell: the screen is simply left as far as it got.
  (void)screen.output.write(convertScreen(screen.source, kind, name));
  screen.output.close();
}

void deleteSavedCopies(const std::string& directory) {
  for (std::string_view name : kScreenNames) (void)platform::deleteFile(savedPath(directory, name));
}

}  // namespace converter

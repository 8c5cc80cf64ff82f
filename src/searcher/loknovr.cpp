#include "searcher/loknovr.h"

#include <cstdint>
#include <optional>

#include "common/block_reader.h"
#include "platform/files.h"
#include "searcher/command_line.h"
#include "searcher/list_search.h"
#include "searcher/search_request.h"
#include "searcher/searcher_screen.h"

namespace searcher {

namespace {

struct Closing {
  std::string text;
  std::uint8_t attr = kFinishedAttr;
};

void finish(platform::TextScreen& screen, const Closing& closing) {
  screen.clearAll(7);
  screen.clear(screen.rows(), 1, screen.rows(), screen.cols(), 7);
  if (screen.rows() != 25) screen.setRows(25);
  screen.write(1, 1, closing.text, closing.attr);
  screen.setCursor(2, 1);
  screen.showCursor(true);
  screen.flush();
}

// The prompt and the edit field at `row`. Nothing when the program is to end.
std::optional<SearchRequest> ask(common::KeyInput& in, const Style& style, int row) {
  in.screen.write(row, 1, kPromptText, style.emphasis);
  common::FieldSpec field{row, static_cast<int>(kPromptText.size()) + 1, kAnswerWidth, style.text, true};
  auto typed = common::editField(in, field);
  if (!typed) return std::nullopt;
  return classifyAnswer(*typed);
}

Closing searchUntilDone(SearcherTerminal& term, const Style& style, const FixedTexts& texts,
                        std::string_view banner, bool no43, platform::File& file) {
  auto& screen = term.screen;
  common::KeyInput in{screen, term.keyboard, term.clock, term.stop};
  if (const int rows = searcherRows(term.caps, no43); rows != screen.rows()) screen.setRows(rows);
  drawOpening(screen, style, texts.title, banner);
  const Closing done{std::string(kFinishedText), kFinishedAttr};

  const std::int64_t size = file.size();
  SearchScreen results{in, style, layoutFor(screen.rows()), texts.title};
  int row = kOpeningPromptRow;
  for (;;) {
    auto request = ask(in, style, row);
    if (!request || request->answer.empty()) return done;
    // A read-ahead of its own for each search, so every search reads the
    // list as it is now.
    common::FileByteSource plain(file);
    common::ReadAheadSource source(plain);
    common::BlockReader list(source, size, common::kSearcherBlockSize);
    if (runSearch(results, list, *request, row) == SearchEnd::Quit) return done;
  }
}

Closing runToClosing(SearcherTerminal& term, std::string_view commandTail,
                     const common::personal::Record& record, const FixedTexts& texts) {
  const Style style = styleFor(term.caps.colour);
  if (!textsIntact(texts)) return {std::string(kTamperedText), kErrorAttr};
  const CommandLine cmd = parseCommandTail(commandTail);
  if (cmd.fileName.empty()) return {std::string(kUsageText), kErrorAttr};
  platform::File file;
  if (file.open(cmd.fileName, platform::File::Mode::Read) != platform::fileerr::kOk)
    return {"Error: " + cmd.shownName, kErrorAttr};
  const auto banner = common::personal::bannerText(record).value_or(texts.defaultBanner);
  return searchUntilDone(term, style, texts, banner, cmd.no43, file);
}

}  // namespace

SearcherEnd runLoknovr(SearcherTerminal& term, std::string_view commandTail,
                       const common::personal::Record& record, const FixedTexts& texts) {
  const Closing closing = runToClosing(term, commandTail, record, texts);
  finish(term.screen, closing);
  return SearcherEnd{0, closing.text};
}

}  // namespace searcher

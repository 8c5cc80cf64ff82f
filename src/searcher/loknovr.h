// The whole LOKNOVR run, from the command tail to the closing screen, over
// the screen, keyboard and clock it is given (the user's terminal, or test
// doubles).
#pragma once

#include <string>
#include <string_view>

#include "common/edit_field.h"
#include "common/personal_block.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "searcher/fixed_texts.h"

namespace searcher {

struct SearcherTerminal {
  platform::TextScreen& screen;  // 25 rows at start
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  platform::DisplayCaps caps;
  common::StopTest stop;  // true ends any wait: the run finishes at once
};

struct SearcherEnd {
  int exitCode = 0;  // 0 on every path, as the program always ended
  std::string closingText;  // what row 1 of the closing screen says
};

SearcherEnd runLoknovr(SearcherTerminal& term, std::string_view commandTail,
               const common::personal::Record& record, const FixedTexts& texts);

}  // namespace searcher

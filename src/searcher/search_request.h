// What the user asked for and how a block and a line are tested against it.
#pragma once

#include <string>
#include <string_view>

#include "common/block_reader.h"

namespace searcher {

enum class SearchKind { AreaCode, State, Text };

struct SearchRequest {
  std::string answer;  // trimmed, upper case
  SearchKind kind = SearchKind::Text;
};

// The answer typed into the edit field, trimmed and upper-cased, and its
// kind: an area code or a state when it has that form, text otherwise.
SearchRequest classifyAnswer(std::string_view typed);

// The block test: only a block that holds the answer can hold a match (a
// text search tests the block upper-cased).
bool blockMayHold(const SearchRequest& request, std::string_view block);

// Where the answer is in the text at or after `from` (of any case for a
// text search), npos when nowhere: a line can match only where it is.
std::size_t findAnswer(const SearchRequest& request, std::string_view text, std::size_t from);

// A line is shown when it is a candidate (first three characters worth
// more than 200) and matches the request.
bool lineMatches(const SearchRequest& request, std::string_view line);

// Calls `show` with each line of a block that matches, in order, until it
// returns false (then false). Only the lines that hold the answer are cut.
template <typename Show>
bool eachMatch(const SearchRequest& request, std::string_view block, Show show) {
  std::size_t pos = 0;
  std::string_view line;
  for (bool skipped = false;;) {
    const std::size_t hit = findAnswer(request, block, pos);
    if (hit == std::string_view::npos || !common::lineHolding(block, pos, hit, line, skipped)) return true;
    if (skipped || !lineMatches(request, line)) continue;
    if (!show(line)) return false;
  }
}

std::string upperCased(std::string_view text);

}  // namespace searcher

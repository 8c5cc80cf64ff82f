// One search over the whole list: blocks with the progress dots, the
// matching listings two rows each, and the More question between pages.
#pragma once

#include <string_view>

#include "common/block_reader.h"
#include "common/edit_field.h"
#include "searcher/search_request.h"
#include "searcher/searcher_screen.h"

namespace searcher {

struct SearchScreen {
  common::KeyInput& in;
  Style style;
  PageLayout layout;
  std::string_view title;
};

enum class SearchEnd {
  Finished,  // the list was read to its end, or the user answered N
  Quit,      // the program is asked to end
};

// Reads the list from the start. `row` is where the next prompt goes when
// the search is over.
SearchEnd runSearch(SearchScreen& s, common::BlockReader& list, const SearchRequest& request, int& row);

}  // namespace searcher

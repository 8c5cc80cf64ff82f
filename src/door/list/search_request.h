// What a search command asks the scan for: the part of the list (scope and
// key), a further test (filter) and the texts its messages use.
#pragma once

#include <string>
#include <utility>

namespace door {

enum class SearchScope { AreaCode, State, EntireList };
enum class SearchFilter { None, Text, NewChanged, Modem, Brand };

struct SearchRequest {
  SearchScope scope = SearchScope::EntireList;
  std::string key;          // 3 characters (area code) or 2 (state); empty for the entire list
  SearchFilter filter = SearchFilter::None;
  std::string filterValue;  // text of up to 20 characters, or one letter
  std::string description;  // the text, "new/changed listings", "type X 9600+ modems", ...
  bool once = false;        // fast search or a command handed over at start-up
};

// A request with its scope, key and filter, the texts left empty.
inline SearchRequest searchRequest(SearchScope scope, std::string key, SearchFilter filter = SearchFilter::None,
                                   std::string value = {}) {
  SearchRequest r;
  r.scope = scope;
  r.key = std::move(key);
  r.filter = filter;
  r.filterValue = std::move(value);
  return r;
}

}  // namespace door

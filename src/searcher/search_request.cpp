#include "searcher/search_request.h"

#include "common/byte_scan.h"
#include "common/edit_field.h"
#include "common/listing_rules.h"

namespace searcher {

std::string upperCased(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

SearchRequest classifyAnswer(std::string_view typed) {
  SearchRequest r{upperCased(common::trimBlanks(typed)), SearchKind::Text};
  if (common::isAreaCodeInput(r.answer))
    r.kind = SearchKind::AreaCode;
  else if (common::isStateInput(r.answer))
    r.kind = SearchKind::State;
  return r;
}

std::size_t findAnswer(const SearchRequest& request, std::string_view text, std::size_t from) {
  return common::findBytes(text, from, request.answer, request.kind == SearchKind::Text);
}

bool blockMayHold(const SearchRequest& request, std::string_view block) {
  return findAnswer(request, block, 0) != std::string_view::npos;
}

bool lineMatches(const SearchRequest& request, std::string_view line) {
  if (!common::isSearcherCandidate(line)) return false;
  switch (request.kind) {
    case SearchKind::AreaCode:
      return common::areaEquals(line, request.answer);
    case SearchKind::State:
      return common::stateEquals(line, request.answer);
    case SearchKind::Text:
      break;
  }
  return findAnswer(request, line, 0) != std::string_view::npos;
}

}  // namespace searcher

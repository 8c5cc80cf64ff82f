#include "searcher/search_reference.h"

#include <string>

#include "common/listing_rules.h"

namespace searcher {

void eachMatchPlainly(common::BlockReader& list, const SearchRequest& request,
                      const std::function<void(std::string_view)>& show) {
  const bool text = request.kind == SearchKind::Text;
  list.rewind();
  while (list.next()) {
    const std::string_view block = list.text();
    if ((text ? upperCased(block).find(request.answer) : block.find(request.answer)) == std::string::npos) continue;
    common::LineCutter lines(block);
    for (std::string_view line; lines.next(line);) {
      if (!common::isSearcherCandidate(line)) continue;
      bool shown = false;
      switch (request.kind) {
        case SearchKind::AreaCode: shown = common::areaEquals(line, request.answer); break;
        case SearchKind::State: shown = common::stateEquals(line, request.answer); break;
        case SearchKind::Text: shown = upperCased(line).find(request.answer) != std::string::npos; break;
      }
      if (shown) show(line);
    }
  }
}

}  // namespace searcher

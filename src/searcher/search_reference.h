// LOKNOVR's matching written plainly, line by line with upper-cased
// copies: the check that the fast search shows the same lines in the same
// order. For tests and the benchmark only.
#pragma once

#include <functional>
#include <string_view>

#include "common/block_reader.h"
#include "searcher/search_request.h"

namespace searcher {

// Every matching line of the whole list, in order.
void eachMatchPlainly(common::BlockReader& list, const SearchRequest& request,
                      const std::function<void(std::string_view)>& show);

}  // namespace searcher

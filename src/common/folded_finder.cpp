#include "common/folded_finder.h"

#include "common/byte_scan.h"

namespace common {

std::size_t FoldedFinder::find(std::string_view hay, std::size_t from) const {
  return findBytes(hay, from, needle_, true);
}

}  // namespace common

#include "searcher/personal_image.h"

#include <utility>

namespace searcher {

namespace {

using common::personal::BlockBytes;
using common::personal::kBlockSize;

struct BlockImage {
  unsigned char bytes[kBlockSize];
};

template <std::size_t... I>
constexpr BlockImage imageOf(const BlockBytes& b, std::index_sequence<I...>) {
  return BlockImage{{b[I]...}};
}

}  // namespace

// The door finds these bytes by their signature and rewrites them in the
// program file. Volatile and kept in a section of its own so that the
// compiler neither drops the block nor folds its initial contents into the
// code: the program must see what the door wrote.
[[gnu::used, gnu::section(".loknovr_personal")]] volatile BlockImage gPersonalBlock =
    imageOf(common::personal::initialBlock(), std::make_index_sequence<kBlockSize>{});

common::personal::Record loadedRecord() {
  BlockBytes b{};
  for (std::size_t i = 0; i < kBlockSize; ++i) b[i] = gPersonalBlock.bytes[i];
  return common::personal::recordFromBlock(b);
}

}  // namespace searcher

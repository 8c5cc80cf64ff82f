// The door's side of the personalisation block: finding it in a program
// file and the bytes that personalise it. Kept apart from the record code so
// that the searcher, which links only that, carries no copy of the plain
// signature besides its block.
#include <algorithm>

#include "common/personal_block.h"

namespace common::personal {

std::optional<std::size_t> findBlock(std::string_view fileBytes) {
  std::string signature(kSignatureSize, '\0');
  for (std::size_t i = 0; i < kSignatureSize; ++i) signature[i] = static_cast<char>(signatureByte(i));
  std::optional<std::size_t> found;
  for (std::size_t at = fileBytes.find(signature); at != std::string_view::npos;
       at = fileBytes.find(signature, at + 1)) {
    if (found) return std::nullopt;
    found = at;
  }
  if (!found || fileBytes.size() - *found < kBlockSize) return std::nullopt;
  if (static_cast<unsigned char>(fileBytes[*found + kVersionOffset]) != kLayoutVersion) return std::nullopt;
  return found;
}

std::array<Patch, 2> patchesFor(std::size_t blockOffset, const Record& record) {
  std::size_t n = std::min<std::size_t>(record.nameLength, kNameSize);
  Patch name{blockOffset + kLengthOffset, std::string(1, static_cast<char>(n))};
  name.bytes.append(record.name.begin(), record.name.begin() + static_cast<std::ptrdiff_t>(n));
  Patch phone{blockOffset + kPhoneOffset, std::string(record.phone.begin(), record.phone.end())};
  return {name, phone};
}

}  // namespace common::personal

// The personalisation block finder over a program file's bytes, the record
// and banner read from what it finds, and the patch the door writes over
// it for a name and phone taken from the same bytes.
#include <algorithm>

#include "common/personal_block.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = common::personal;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view name = bytes.substr(0, p::kNameSize);
  std::string phone(bytes.substr(name.size(), p::kPhoneSize));
  phone.resize(p::kPhoneSize, ' ');
  const p::Record written = p::makeRecord(name, phone);
  if (name.size() >= 3 && p::bannerText(written) != std::string(name) + "  " + phone)
    novra_fuzz::fail("the banner does not give back the name and phone written");

  const auto at = p::findBlock(bytes);
  if (!at) return 0;
  if (*at > bytes.size() || bytes.size() - *at < p::kBlockSize) novra_fuzz::fail("block found past the file's end");
  p::BlockBytes block{};
  const std::string_view found = bytes.substr(*at, p::kBlockSize);
  std::copy(found.begin(), found.end(), block.begin());
  const p::Record record = p::recordFromBlock(block);
  (void)p::bannerText(record);
  for (const p::Patch& patch : p::patchesFor(*at, written))
    if (patch.offset < *at || patch.offset + patch.bytes.size() > *at + p::kBlockSize)
      novra_fuzz::fail("a patch outside the block");
  return 0;
}

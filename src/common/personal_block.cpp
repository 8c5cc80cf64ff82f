#include "common/personal_block.h"

#include <algorithm>

#include "common/scramble.h"

namespace common::personal {

Record recordFromBlock(const BlockBytes& block) {
  Record r;
  r.nameLength = block[kLengthOffset];
  std::copy_n(block.begin() + kNameOffset, kNameSize, r.name.begin());
  std::copy_n(block.begin() + kPhoneOffset, kPhoneSize, r.phone.begin());
  return r;
}

Record makeRecord(std::string_view systemName, std::string_view phone) {
  Record r;
  std::string name(systemName.substr(0, kNameSize));
  scrambleText(name, kNameKey);
  r.nameLength = static_cast<std::uint8_t>(name.size());
  r.name.fill(' ');
  std::copy(name.begin(), name.end(), r.name.begin());
  std::string p(phone.substr(0, kPhoneSize));
  p.resize(kPhoneSize, ' ');
  scrambleText(p, kPhoneKey);
  std::copy(p.begin(), p.end(), r.phone.begin());
  return r;
}

std::optional<std::string> bannerText(const Record& record) {
  if (record.nameLength < 3 || record.nameLength > kNameSize) return std::nullopt;
  std::string name(record.name.begin(), record.name.begin() + record.nameLength);
  std::string phone(record.phone.begin(), record.phone.end());
  scrambleText(name, kNameKey);
  scrambleText(phone, kPhoneKey);
  return name + "  " + phone;
}

}  // namespace common::personal

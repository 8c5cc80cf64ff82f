#include "common/scramble.h"

namespace common {

void scrambleText(std::string& text, std::string_view key) {
  if (key.empty()) return;
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^
                                static_cast<unsigned char>(key[i % key.size()]) ^ 0x80u);
}

std::string scrambled(std::string text, std::string_view key) {
  scrambleText(text, key);
  return text;
}

}  // namespace common

#include "platform/utf8_line.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {

void Utf8OutputLine::write(std::string_view bytes) {
  bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
  if (plain) {
    inner_->write(bytes);
  } else {
    inner_->write(cp437TextToUtf8(bytes, true));
  }
}

}  // namespace platform

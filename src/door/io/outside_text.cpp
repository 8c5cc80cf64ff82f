#include "door/io/outside_text.h"

#include <algorithm>

namespace door {

void appendOutsideText(std::string& out, std::string_view text) {
  // Runs without a control byte go in whole: a listing rarely holds one.
  while (!text.empty()) {
    const auto bad =
        std::find_if(text.begin(), text.end(), [](char c) { return isControlByte(static_cast<unsigned char>(c)); });
    const auto clean = static_cast<std::size_t>(bad - text.begin());
    out.append(text.substr(0, clean));
    if (clean == text.size()) return;
    out.push_back(kControlStandIn);
    text.remove_prefix(clean + 1);
  }
}

std::string outsideText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendOutsideText(out, text);
  return out;
}

}  // namespace door

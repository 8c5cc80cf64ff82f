#include "listgen/rough_list.h"

#include <algorithm>

namespace listgen {

std::string roughenList(const std::string& list, const RoughOptions& options) {
  std::string out;
  std::size_t pos = 0;
  for (int n = 0; pos < list.size(); ++n) {
    std::size_t end = list.find("\r\n", pos);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(pos, end - pos);
    pos = end + 2;
    if (options.lowerCase.has(n))
      for (char& c : line) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (options.cp437.has(n) && line.size() > 70)
      for (const auto& [column, byte] : options.cp437Bytes) line[column] = byte;
    if (options.otherArea.has(n)) line = options.area + line.substr(std::min<std::size_t>(3, line.size()));
    if (options.emptied.has(n)) line.clear();
    out += line;
    std::string lineEnd = "\r\n";
    if (options.endsStep > 0)
      for (const auto& [at, text] : options.ends)
        if (n % options.endsStep == at) lineEnd = text;
    out += lineEnd;
    for (const auto& [after, text] : options.insertedAfter)
      if (n == after) out += text;
  }
  return out;
}

}  // namespace listgen

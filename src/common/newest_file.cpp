#include "common/newest_file.h"

#include "common/date_text.h"

namespace common {

std::optional<platform::FoundFile> newestOf(const std::vector<platform::FoundFile>& files) {
  std::optional<platform::FoundFile> best;
  std::int32_t bestDay = 0;
  for (const auto& f : files) {
    std::int32_t day = dayNumber(f.stamp.date);
    if (!best || day > bestDay) {  // equal dates keep the first listed
      best = f;
      bestDay = day;
    }
  }
  return best;
}

std::optional<platform::FoundFile> newestFile(std::string_view directory,
                                              std::string_view pattern) {
  return newestOf(platform::findFiles(directory, pattern));
}

}  // namespace common

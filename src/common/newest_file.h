// The newest file of a DOS wildcard in a directory: the latest file date
// (day precision, the time of day is not looked at); among equal dates the
// first in the directory search's order, which is by name.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace common {

std::optional<platform::FoundFile> newestFile(std::string_view directory,
                                              std::string_view pattern);
// The same choice over files already listed, in their listed order.
std::optional<platform::FoundFile> newestOf(const std::vector<platform::FoundFile>& files);

}  // namespace common

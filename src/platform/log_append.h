// Appending one line to a log that several nodes, and the BBS itself, keep
// open for writing: the line goes in whole or not at all. One write() on an
// O_APPEND descriptor keeps concurrent lines apart; a write that falls
// short (a full disk, a file-size limit) is taken back, so the log never
// ends in a fragment that the next line would be glued onto.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

struct AppendResult {
  // The log could not be opened (or, with kSkipMissing, does not exist):
  // nothing was written.
  int openError = 0;
  // The log was opened but did not take the whole line; it is left as it
  // was. kShortWrite when there was no room, another file-layer number for
  // other failures.
  int writeError = 0;
  bool written() const { return openError == 0 && writeError == 0; }
};

enum class WhenMissing { kCreate, kSkip };

// Appends `line` (the caller adds CR LF) to the file at the DOS-style path.
AppendResult appendWholeLine(std::string_view path, std::string_view line,
                             WhenMissing missing = WhenMissing::kCreate);

// The same on a descriptor opened with O_APPEND, with the write call as a
// parameter so that tests can make it fall short. Returns the write error.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
int appendWholeLineTo(int fd, std::string_view line, const WriteCall& write);

}  // namespace platform

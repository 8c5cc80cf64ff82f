#include "platform/log_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

bool noRoom(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

// Overwrites `size` bytes at `offset`, whatever the descriptor's O_APPEND
// (which would make pwrite() append on Linux).
void overwriteAt(int fd, const std::string& bytes, off_t offset) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_APPEND) != 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Takes back the `written` bytes of a line that fell short; they end at the
// descriptor's offset, where the O_APPEND write left it. When the file still
// ends there they are cut off, and the log is as before the line. When
// another writer's line has come in after them they cannot be cut without
// losing that line: they are blanked in place into a line of their own, so
// that the following line still starts a line. When the file has shrunk
// below them, someone has cut them already.
void takeBack(int fd, std::size_t written) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end < static_cast<off_t>(written)) return;
  const off_t start = end - static_cast<off_t>(written);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < end) return;
  if (st.st_size == end) {
    while (::ftruncate(fd, start) != 0 && errno == EINTR) {
    }
    return;
  }
  std::string blanks(written, ' ');
  if (written >= 2) blanks[written - 2] = '\r';
  blanks.back() = '\n';
  overwriteAt(fd, blanks, start);
}

}  // namespace

int appendWholeLineTo(int fd, std::string_view line, const WriteCall& write) {
  if (line.empty()) return fileerr::kOk;
  ssize_t n;
  do {
    n = write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  if (n >= 0 && static_cast<std::size_t>(n) == line.size()) return fileerr::kOk;
  // A write that stores only part of a line has run out of room (a full
  // disk, a quota, the file-size limit); the next one would say so.
  const int err = n < 0 ? errno : ENOSPC;
  if (n > 0) takeBack(fd, static_cast<std::size_t>(n));
  return noRoom(err) ? fileerr::kShortWrite : fileerr::fromErrno(err);
}

AppendResult appendWholeLine(std::string_view path, std::string_view line, WhenMissing missing) {
  AppendResult r;
  const std::string host = hostPath(path);
  // Non-blocking, so that a FIFO or device named as a log cannot stall the
  // open; only a regular file is written.
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (missing == WhenMissing::kCreate) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(host.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r.openError = fileerr::fromErrno(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.openError = fileerr::kAccessDenied;
  } else {
    r.writeError = appendWholeLineTo(fd, line, [](int f, const void* data, std::size_t size) {
      return ::write(f, data, size);
    });
  }
  ::close(fd);
  return r;
}

}  // namespace platform

#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace platform {

namespace {

// Starts with a dot and holds no "NOVRA": no directory search of the door
// (NOVRA*.LST, NOVRA*.ZIP) ever takes a half-written file for a list.
constexpr const char* kTemporaryPattern = ".novradex-XXXXXX";

int lastError() { return fileerr::fromErrno(errno); }

std::time_t localTimeOf(const FileStamp& stamp) {
  std::tm tm{};
  tm.tm_year = stamp.date.year - 1900;
  tm.tm_mon = stamp.date.month - 1;
  tm.tm_mday = stamp.date.day;
  tm.tm_hour = stamp.secondsSinceMidnight / 3600;
  tm.tm_min = stamp.secondsSinceMidnight / 60 % 60;
  tm.tm_sec = stamp.secondsSinceMidnight % 60;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

ReplacementFile::~ReplacementFile() { discard(); }

int ReplacementFile::create(std::string_view finalPath) {
  discard();
  final_ = hostPath(finalPath);
  const std::size_t slash = final_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : final_.substr(0, slash + 1);
  if (slash != std::string::npos && slash + 1 == final_.size()) return fileerr::kBadName;
  if (!directoryExists(dir)) return fileerr::kPathNotFound;
  std::string name = (slash == std::string::npos ? std::string() : dir) + kTemporaryPattern;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  // mkostemp: O_EXCL, so the file is a new one of our own and never a link
  // or a file someone else prepared under that name.
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return lastError();
  // A file replaced keeps its permissions; a new one gets the usual ones,
  // and so does one that replaces a link (not its target's).
  struct stat old;
  if (::lstat(final_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  }
  fd_ = fd;
  temporary_ = buf.data();
  return fileerr::kOk;
}

int ReplacementFile::write(std::string_view bytes) {
  if (fd_ < 0) return fileerr::kBadHandle;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    if (n == 0) return fileerr::kShortWrite;
    done += static_cast<std::size_t>(n);
  }
  return fileerr::kOk;
}

std::int64_t ReplacementFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

int ReplacementFile::commit(const std::optional<FileStamp>& stamp) { return commitFlushed(stamp, true); }

int ReplacementFile::commitRebuildable(const std::optional<FileStamp>& stamp) { return commitFlushed(stamp, false); }

int ReplacementFile::commitFlushed(const std::optional<FileStamp>& stamp, bool toDisk) {
  if (fd_ < 0) return fileerr::kBadHandle;
  int error = fileerr::kOk;
  if (toDisk && ::fsync(fd_) != 0) error = lastError();
  if (error == fileerr::kOk && stamp) {
    const std::time_t t = localTimeOf(*stamp);
    const timespec times[2] = {{t, 0}, {t, 0}};
    if (::futimens(fd_, times) != 0) error = lastError();
  }
  // close() can report a write the file system kept back.
  if (::close(fd_) != 0 && error == fileerr::kOk) error = lastError();
  fd_ = -1;
  if (error == fileerr::kOk && ::rename(temporary_.c_str(), final_.c_str()) != 0) error = lastError();
  if (error != fileerr::kOk) {
    ::unlink(temporary_.c_str());
  }
  temporary_.clear();
  return error;
}

void ReplacementFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

int replaceWholeFile(std::string_view path, std::string_view bytes) {
  ReplacementFile file;
  int e = file.create(path);
  if (e == fileerr::kOk) e = file.write(bytes);
  if (e == fileerr::kOk) e = file.commit();
  return e;
}

}  // namespace platform

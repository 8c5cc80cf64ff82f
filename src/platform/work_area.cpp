#include "platform/work_area.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

constexpr const char* kLockSuffix = ".LCK";

int openDirectoryAt(int dirFd, const std::string& name) {
  int fd;
  do {
    fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What stands at `name` when it could not be opened as a directory.
std::string whatIsThere(int dirFd, const std::string& name) {
  struct stat st;
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return "cannot be opened";
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  return "cannot be opened";
}

// One level below `dirFd`: made when missing (0700), opened without
// following a link, checked. -1 with `refusal` set when it is not ours.
int openLevel(int dirFd, const std::string& name, const std::string& shown, std::string& refusal) {
  const bool made = ::mkdirat(dirFd, name.c_str(), 0700) == 0;
  const int fd = openDirectoryAt(dirFd, name);
  if (fd < 0) {
    refusal = shown + " " + whatIsThere(dirFd, name);
    return -1;
  }
  // A mask that took bits away from a directory just made by this run.
  if (made) ::fchmod(fd, 0700);
  std::string why;
  if (!ownPrivateDirectory(fd, why)) {
    refusal = shown + " " + why;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Takes the lock file `name` in `dirFd` exclusively, made when missing:
// the descriptor, or -1 with errno EWOULDBLOCK while another holds it (with
// `wait`, waits for it instead). The file taken is the one the name still
// names (its holder may have removed the one opened in between).
int takeLock(int dirFd, const std::string& name, bool wait = false) {
  for (int tries = 0; tries < 16; ++tries) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat held, named;
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      errno = EACCES;
      return -1;
    }
    int r;
    do {
      r = ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return -1;
    }
    if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EWOULDBLOCK;
  return -1;
}

// Removes every entry of the directory `fd` (files; a directory left by
// a program the door ran, emptied first, one level deep).
void emptyDirectory(int fd, int depth = 0) {
  const int listFd = ::dup(fd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  ::rewinddir(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (::unlinkat(fd, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
    if (depth > 0) continue;
    const int sub = openDirectoryAt(fd, name);
    if (sub < 0) continue;
    emptyDirectory(sub, depth + 1);
    ::close(sub);
    ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
  ::closedir(dir);
}

// Removes the area `name` of `levelFd` (which holds its lock, or has none).
// The level is this user's alone, so whatever is in it is a run's.
void removeArea(int levelFd, const std::string& name) {
  const int fd = openDirectoryAt(levelFd, name);
  if (fd >= 0) {
    emptyDirectory(fd);
    ::close(fd);
  }
  ::unlinkat(levelFd, name.c_str(), AT_REMOVEDIR);
}

// The areas of the level that no running program holds.
void sweep(int levelFd) {
  const int listFd = ::dup(levelFd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() > 4 && name.ends_with(kLockSuffix)) name.resize(name.size() - 4);
    if (allDigits(name) && (names.empty() || names.back() != name)) names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    // An area is made and used only under its lock, so the lock taken
    // (made, for an area whose lock is gone) makes it nobody's.
    const std::string lock = name + kLockSuffix;
    const int fd = takeLock(levelFd, lock);
    if (fd < 0) continue;  // a running program's
    removeArea(levelFd, name);
    ::unlinkat(levelFd, lock.c_str(), 0);
    ::close(fd);
  }
}

}  // namespace

bool ownPrivateDirectory(int fd, std::string& why) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "is not a directory";
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    why = "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    return false;
  }
  if ((st.st_mode & 077) != 0) {
    why = "is open to other users (mode " + std::to_string((st.st_mode >> 6) & 7) +
          std::to_string((st.st_mode >> 3) & 7) + std::to_string(st.st_mode & 7) + ", not 700)";
    return false;
  }
  return true;
}

WorkArea::~WorkArea() { close(); }

void WorkArea::close() {
  for (int* fd : {&areaFd_, &levelFd_, &lockFd_, &claimFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  name_.clear();
}

int WorkArea::open(std::string_view root, const std::vector<std::string>& levels, std::string& refusal,
                   bool claimLevel) {
  close();
  refusal.clear();
  std::string shown(root);
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  int fd = ::open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fileerr::fromErrno(errno);
  for (const std::string& level : levels) {
    shown += "/" + level;
    const int next = openLevel(fd, level, shown, refusal);
    ::close(fd);
    if (next < 0) return fileerr::kAccessDenied;
    fd = next;
  }
  levelFd_ = fd;

  if (claimLevel) {
    const std::string claim = (levels.empty() ? std::string("LEVEL") : levels.back()) + kLockSuffix;
    claimFd_ = takeLock(levelFd_, claim);
    if (claimFd_ < 0) {
      const int err = errno;
      close();
      return err == EWOULDBLOCK ? fileerr::kSharingViolation : fileerr::fromErrno(err);
    }
  }

  sweep(levelFd_);
  owner_ = ::getpid();
  name_ = std::to_string(owner_);
  // Only a sweeper holds this name's lock, and only for a moment.
  lockFd_ = takeLock(levelFd_, name_ + kLockSuffix, true);
  if (lockFd_ < 0) {
    const int err = errno;
    close();
    return fileerr::fromErrno(err);
  }
  // One of this process id's that nobody held was swept; one made since
  // can only be a leftover of this run's own.
  removeArea(levelFd_, name_);
  areaFd_ = openLevel(levelFd_, name_, shown + "/" + name_, refusal);
  if (areaFd_ < 0) {
    ::unlinkat(levelFd_, (name_ + kLockSuffix).c_str(), 0);
    close();
    return fileerr::kAccessDenied;
  }
  return fileerr::kOk;
}

std::string WorkArea::path() const {
  if (areaFd_ < 0) return {};
  return "/proc/" + std::to_string(owner_) + "/fd/" + std::to_string(areaFd_) + "/";
}

int WorkArea::createFile(std::string_view name, File& file) const {
  if (areaFd_ < 0) return fileerr::kPathNotFound;
  return file.openIn(areaFd_, name, File::Mode::Create, path() + std::string(name));
}

int WorkArea::removeFile(std::string_view name) const {
  if (areaFd_ < 0) return fileerr::kPathNotFound;
  if (::unlinkat(areaFd_, std::string(name).c_str(), 0) != 0 && errno != ENOENT) return fileerr::fromErrno(errno);
  return fileerr::kOk;
}

bool WorkArea::hasFile(std::string_view name) const { return fileSize(name) >= 0; }

std::int64_t WorkArea::fileSize(std::string_view name) const {
  struct stat st;
  if (areaFd_ < 0 || ::fstatat(areaFd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return -1;
  return st.st_size;
}

void WorkArea::remove() {
  // A child between fork and exec shares the descriptors, not the area.
  if (areaFd_ >= 0 && owner_ == ::getpid()) {
    emptyDirectory(areaFd_);
    ::unlinkat(levelFd_, name_.c_str(), AT_REMOVEDIR);
    ::unlinkat(levelFd_, (name_ + kLockSuffix).c_str(), 0);
  }
  close();
}

}  // namespace platform

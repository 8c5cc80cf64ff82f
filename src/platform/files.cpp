#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/environment.h"
#include "platform/replacement_file.h"

namespace platform {

namespace fileerr {
int fromErrno(int err) {
  switch (err) {
    case 0: return kOk;
    case ENOENT: return kNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kAccessDenied;
    case EBADF: return kBadHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EEXIST:
    case ENOTEMPTY: return kFileExists;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    case EXDEV: return kRenameAcrossDisks;
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return kBadName;
    case EAGAIN: return kLockViolation;
    case EBUSY: return kSharingViolation;
    default: return kDeviceIo;
  }
}
}  // namespace fileerr

namespace {

std::array<std::string, 26>& driveMap() {
  static std::array<std::string, 26> map;
  return map;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool lexists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring case; the first in
// byte order when several do, so the choice never depends on the directory.
std::optional<std::string> matchInDirectory(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (equalNoCase(n, name) && (!best || n < *best)) best = std::string(n);
  }
  ::closedir(d);
  return best;
}

// An ENOENT names a missing file only when the folder it is in exists.
int errorFor(const std::string& host, int err) {
  if (err == ENOENT) {
    auto slash = host.find_last_of('/');
    if (slash != std::string::npos) {
      std::string dir = slash == 0 ? "/" : host.substr(0, slash);
      struct stat st;
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fileerr::kPathNotFound;
    }
  }
  return fileerr::fromErrno(err);
}

bool statHost(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

FileStamp stampOf(const struct stat& st) {
  std::tm tm{};
  std::time_t t = st.st_mtim.tv_sec;
  ::localtime_r(&t, &tm);
  FileStamp s;
  s.date = CalendarDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  s.secondsSinceMidnight = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  return s;
}

// One write of all of `bytes`, retried only when a signal interrupts it.
int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fileerr::fromErrno(errno);
    }
    if (n == 0) return fileerr::kShortWrite;
    done += static_cast<std::size_t>(n);
  }
  return fileerr::kOk;
}

int openHost(const std::string& host, int flags, int& fd) {
  do {
    fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? errorFor(host, errno) : fileerr::kOk;
}

// DOS wildcard match, case-insensitive. "*" matches any run of characters;
// "?" matches one character other than the dot, or nothing at the end of the
// name or of its base part, as "NOVRA???.LST" matches NOVRA1.LST on DOS. A
// trailing ".*" also matches a name without extension. Dynamic programming
// keeps odd patterns from taking exponential time.
bool wildcardCore(std::string_view name, std::string_view pat) {
  const std::size_t n = name.size(), p = pat.size();
  // can[i][j]: pat[j..] matches name[i..]
  std::vector<char> can((n + 1) * (p + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> char& { return can[i * (p + 1) + j]; };
  at(n, p) = 1;
  for (std::size_t j = p; j-- > 0;) {
    for (std::size_t i = n + 1; i-- > 0;) {
      char pc = pat[j];
      bool ok = false;
      if (pc == '*') {
        ok = at(i, j + 1) || (i < n && at(i + 1, j));
      } else if (pc == '?') {
        ok = (i < n && name[i] != '.' && at(i + 1, j + 1)) || ((i == n || name[i] == '.') && at(i, j + 1));
      } else {
        ok = i < n && upper(name[i]) == upper(pc) && at(i + 1, j + 1);
      }
      at(i, j) = ok ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

}  // namespace

void setDriveMapFromEnvironment(const Environment& env) {
  for (int i = 0; i < 26; ++i) {
    std::string var = "NOVRADEX_DRIVE_";
    var += static_cast<char>('A' + i);
    driveMap()[static_cast<std::size_t>(i)] = env.getOr(var, "");
  }
}

std::string hostPath(std::string_view dosPath) {
  std::string p(dosPath);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 2 && isLetter(p[0]) && p[1] == ':') {
    const std::string& root = driveMap()[static_cast<std::size_t>(upper(p[0]) - 'A')];
    std::string rest = p.substr(2);
    std::string base = root.empty() ? "/" : root;
    if (base.back() != '/') base += '/';
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    p = base + rest;
  }
  if (p.empty()) return p;

  const bool absolute = p.front() == '/';
  const bool trailing = p.size() > 1 && p.back() == '/';
  std::string out = absolute ? "/" : "";
  bool resolving = true;  // once a component is missing, the rest cannot exist
  std::size_t i = 0;
  while (i < p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string_view comp(p.data() + i, j - i);
    i = j + 1;
    if (comp.empty()) continue;
    std::string candidate = out + std::string(comp);
    if (resolving && comp != "." && comp != ".." && !lexists(candidate)) {
      if (auto m = matchInDirectory(out, comp)) {
        candidate = out + *m;
      } else {
        resolving = false;
      }
    }
    out = candidate;
    if (i < p.size() || trailing) out += '/';
  }
  if (out.empty()) out = ".";
  return out;
}

bool fileExists(std::string_view path) {
  struct stat st;
  return statHost(hostPath(path), st) && S_ISREG(st.st_mode);
}

bool directoryExists(std::string_view path) {
  struct stat st;
  return statHost(hostPath(path), st) && S_ISDIR(st.st_mode);
}

std::int64_t fileSize(std::string_view path) {
  struct stat st;
  if (!statHost(hostPath(path), st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileStamp> fileStamp(std::string_view path) {
  struct stat st;
  if (!statHost(hostPath(path), st) || S_ISDIR(st.st_mode)) return std::nullopt;
  return stampOf(st);
}

int setFileStamp(std::string_view path, const FileStamp& stamp) {
  std::string host = hostPath(path);
  std::tm tm{};
  tm.tm_year = stamp.date.year - 1900;
  tm.tm_mon = stamp.date.month - 1;
  tm.tm_mday = stamp.date.day;
  tm.tm_hour = stamp.secondsSinceMidnight / 3600;
  tm.tm_min = (stamp.secondsSinceMidnight / 60) % 60;
  tm.tm_sec = stamp.secondsSinceMidnight % 60;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return fileerr::kBadName;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = t;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return errorFor(host, errno);
  return fileerr::kOk;
}

int renameFile(std::string_view from, std::string_view to) {
  std::string src = hostPath(from), dst = hostPath(to);
  struct stat st;
  if (!statHost(src, st)) return errorFor(src, errno);
  // DOS refuses to rename onto an existing file; so do we, unless the two
  // names are the same file (a change of case only).
  struct stat dt;
  if (statHost(dst, dt) && !(dt.st_dev == st.st_dev && dt.st_ino == st.st_ino))
    return fileerr::kFileExists;
  if (::rename(src.c_str(), dst.c_str()) != 0) return errorFor(dst, errno);
  return fileerr::kOk;
}

int deleteFile(std::string_view path) {
  std::string host = hostPath(path);
  struct stat st;
  if (statHost(host, st) && S_ISDIR(st.st_mode)) return fileerr::kAccessDenied;
  if (::unlink(host.c_str()) != 0) return errorFor(host, errno);
  return fileerr::kOk;
}

int makeDirectory(std::string_view path) {
  std::string host = hostPath(path);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::string partial;
  std::size_t from = 0;
  while (from <= host.size()) {
    std::size_t slash = host.find('/', from);
    if (slash == std::string::npos) slash = host.size();
    partial = host.substr(0, slash);
    from = slash + 1;
    if (partial.empty()) continue;
    struct stat st;
    if (::lstat(partial.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      // A link to a directory is taken above the last part (the system's
      // own /tmp may be one), never as the directory itself.
      if (S_ISLNK(st.st_mode) && slash < host.size() && statHost(partial, st) && S_ISDIR(st.st_mode)) continue;
      return fileerr::kAccessDenied;
    }
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return errorFor(partial, errno);
  }
  return fileerr::kOk;
}

int removeDirectory(std::string_view path) {
  const std::string host = hostPath(path);
  if (::rmdir(host.c_str()) != 0 && errno != ENOENT) return errorFor(host, errno);
  return fileerr::kOk;
}

int copyFile(std::string_view from, std::string_view to) {
  const std::string src = hostPath(from);
  std::string dst = hostPath(to);
  int in = -1;
  if (int e = openHost(src, O_RDONLY, in)) return e;
  struct stat st;
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    return fileerr::kAccessDenied;
  }
  // A link at the destination stays a link: its target is the file replaced.
  struct stat lt;
  if (::lstat(dst.c_str(), &lt) == 0 && S_ISLNK(lt.st_mode)) {
    if (char* target = ::realpath(dst.c_str(), nullptr)) {
      dst = target;
      std::free(target);
    }
  }
  struct stat dt;
  if (statHost(dst, dt) && (S_ISDIR(dt.st_mode) || (dt.st_dev == st.st_dev && dt.st_ino == st.st_ino))) {
    ::close(in);
    return S_ISDIR(dt.st_mode) ? fileerr::kAccessDenied : fileerr::kOk;
  }

  ReplacementFile out;
  int result = out.create(dst);
  std::vector<char> buf(65536);
  while (result == fileerr::kOk) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = fileerr::fromErrno(errno);
    if (n <= 0) break;
    result = out.write(std::string_view(buf.data(), static_cast<std::size_t>(n)));
  }
  // A copy keeps the file's date, as DOS COPY does.
  if (result == fileerr::kOk) result = out.commit(fileStamp(from));
  ::close(in);
  return result;
}

bool sameFile(std::string_view a, std::string_view b) {
  struct stat sa, sb;
  return statHost(hostPath(a), sa) && statHost(hostPath(b), sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int readWholeFile(std::string_view path, std::string& out) {
  out.clear();
  File f;
  if (int e = f.open(path, File::Mode::Read)) return e;
  std::vector<char> buf(65536);
  for (;;) {
    std::size_t got = 0;
    int e = f.read(buf.data(), buf.size(), got);
    if (e == fileerr::kEndOfFile) return fileerr::kOk;
    if (e) return e;
    out.append(buf.data(), got);
  }
}

int writeWholeFile(std::string_view path, std::string_view bytes) {
  File f;
  if (int e = f.open(path, File::Mode::Create)) return e;
  return f.write(bytes);
}

File::~File() { close(); }

File::File(File&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    o.fd_ = -1;
  }
  return *this;
}

int File::open(std::string_view path, Mode mode) {
  close();
  int flags = O_RDONLY;
  switch (mode) {
    case Mode::Read: flags = O_RDONLY; break;
    case Mode::ReadWrite: flags = O_RDWR; break;
    case Mode::Create: flags = O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::Append: flags = O_WRONLY | O_CREAT | O_APPEND; break;
  }
  std::string host = hostPath(path);
  struct stat st;
  if (statHost(host, st) && S_ISDIR(st.st_mode)) return fileerr::kAccessDenied;
  int fd = -1;
  if (int e = openHost(host, flags, fd)) return e;
  fd_ = fd;
  path_ = std::string(path);
  return fileerr::kOk;
}

int File::openIn(int dirFd, std::string_view name, Mode mode, std::string path) {
  close();
  int flags = O_RDONLY;
  switch (mode) {
    case Mode::Read: flags = O_RDONLY; break;
    case Mode::ReadWrite: flags = O_RDWR; break;
    case Mode::Create: flags = O_WRONLY | O_CREAT; break;  // emptied once known to be a regular file
    case Mode::Append: flags = O_WRONLY | O_CREAT | O_APPEND; break;
  }
  const std::string entry(name);
  int fd = -1;
  do {
    fd = ::openat(dirFd, entry.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == ELOOP ? fileerr::kAccessDenied : fileerr::fromErrno(errno);
  struct stat st;
  // An empty file is not truncated: on ext4 a truncation to nothing makes
  // the close start writing the file out (the guard for files replaced by
  // truncation), which a new file gains nothing from.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (mode == Mode::Create && st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return fileerr::kAccessDenied;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  path_ = std::move(path);
  return fileerr::kOk;
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {

// Reads until n bytes or the end of the file: at the file's position when
// `offset` is negative, else at `offset` without moving the position.
int readFully(int fd, std::int64_t offset, void* buf, std::size_t n, std::size_t& got) {
  char* p = static_cast<char*>(buf);
  while (got < n) {
    const ssize_t r = offset < 0 ? ::read(fd, p + got, n - got)
                                 : ::pread(fd, p + got, n - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return fileerr::fromErrno(errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return (got == 0 && n > 0) ? fileerr::kEndOfFile : fileerr::kOk;
}

}  // namespace

int File::read(void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return fileerr::kBadHandle;
  return readFully(fd_, -1, buf, n, got);
}

int File::readAt(std::int64_t offset, void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return fileerr::kBadHandle;
  if (offset < 0) return fileerr::kBadRecord;
  return readFully(fd_, offset, buf, n, got);
}

int File::write(std::string_view bytes) {
  if (fd_ < 0) return fileerr::kBadHandle;
  return writeAll(fd_, bytes);
}

int File::seek(std::int64_t offset) {
  if (fd_ < 0) return fileerr::kBadHandle;
  if (offset < 0) return fileerr::kBadRecord;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return fileerr::fromErrno(errno);
  return fileerr::kOk;
}

std::int64_t File::position() const {
  if (fd_ < 0) return -1;
  return static_cast<std::int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

std::int64_t File::size() const {
  if (fd_ < 0) return -1;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (wildcardCore(name, pattern)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return wildcardCore(name, pattern.substr(0, pattern.size() - 2));
  return false;
}

std::vector<FoundFile> findFiles(std::string_view directory, std::string_view pattern) {
  std::vector<FoundFile> found;
  // A pattern may carry its own folder (C:\NOVRA\NOVRA*.LST), as DOS allows.
  std::string folder(directory);
  auto sep = pattern.find_last_of("/\\");
  if (sep == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') sep = 1;
  if (sep != std::string_view::npos) {
    std::string_view part = pattern.substr(0, sep + 1);
    folder = folder.empty() ? std::string(part) : joinPath(folder, part);
    pattern.remove_prefix(sep + 1);
  }
  std::string dir = folder.empty() ? std::string(".") : hostPath(folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return found;
  std::string prefix = dir.back() == '/' ? dir : dir + "/";
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!matchesWildcard(n, pattern)) continue;
    struct stat st;
    if (!statHost(prefix + std::string(n), st) || !S_ISREG(st.st_mode)) continue;
    found.push_back(FoundFile{std::string(n), stampOf(st), static_cast<std::int64_t>(st.st_size)});
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    return a.name < b.name;
  });
  return found;
}

std::string joinPath(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  char last = out.back();
  if (last != '/' && last != '\\' && !(out.size() == 2 && out[1] == ':')) out += '/';
  out += name;
  return out;
}

}  // namespace platform

// The DOS file services on Linux. Paths may use either separator and a
// drive letter (X: maps to the directory in NOVRADEX_DRIVE_X, default "/").
// Names are matched case-insensitively in their directory, so a sysop's
// lower-case files are found; a created file gets the name as given.
// Failures are the file-layer error numbers the door reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace platform {

class Environment;

namespace fileerr {
inline constexpr int kOk = 0;
inline constexpr int kBadHandle = 52;
inline constexpr int kNotFound = 53;
inline constexpr int kDiskFull = 57;
inline constexpr int kShortWrite = 61;
inline constexpr int kEndOfFile = 62;  // short read or end of file
inline constexpr int kBadName = 64;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kLockViolation = 85;
inline constexpr int kSharingViolation = 86;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileExists = 58;         // rename onto an existing file
inline constexpr int kBadRecord = 63;          // seek to a negative offset
inline constexpr int kTooManyFiles = 67;
inline constexpr int kRenameAcrossDisks = 74;
// Maps an errno value to the numbers above.
int fromErrno(int err);
}  // namespace fileerr

// Drive mapping. Set once at start from the environment (NOVRADEX_DRIVE_X);
// unset letters map to "/".
void setDriveMapFromEnvironment(const Environment& env);

// The host path for a DOS-style path: drive letter mapped, "\" turned into
// "/", and every component that does not exist as written matched
// case-insensitively against its directory. A component with no match is
// kept as written, so the result can be used to create the file.
std::string hostPath(std::string_view dosPath);

bool fileExists(std::string_view path);       // a regular file
bool directoryExists(std::string_view path);
std::int64_t fileSize(std::string_view path);  // -1 when missing

struct FileStamp {
  CalendarDate date;
  std::int32_t secondsSinceMidnight = 0;  // local time
};
std::optional<FileStamp> fileStamp(std::string_view path);
int setFileStamp(std::string_view path, const FileStamp& stamp);

// Refuses (kFileExists) when `to` names another existing file, as DOS does.
int renameFile(std::string_view from, std::string_view to);
int deleteFile(std::string_view path);
// A directory for the program's own working files, with its missing
// parents, open to its owner only; one that is already there is fine. A
// link in its place is refused.
int makeDirectory(std::string_view path);
// Removes an empty directory; a missing one is no error.
int removeDirectory(std::string_view path);
// Keeps the date. The copy is written beside `to` and renamed into place,
// so a failed copy leaves `to` as it was; `to` naming `from` itself (under
// any spelling or link) changes nothing. A symbolic link at `to` stays and
// its target is replaced.
int copyFile(std::string_view from, std::string_view to);
// Whether both paths name one existing file or directory (same device and
// inode), however each is spelled.
bool sameFile(std::string_view a, std::string_view b);

// Whole-file helpers.
int readWholeFile(std::string_view path, std::string& out);
int writeWholeFile(std::string_view path, std::string_view bytes);

// An open file with DOS-like operations. Moves, does not copy.
class File {
 public:
  // Read and ReadWrite need an existing file; Create makes or empties it;
  // Append makes it when missing and writes at its end.
  enum class Mode { Read, ReadWrite, Create, Append };
  File() = default;
  ~File();
  File(File&& o) noexcept;
  File& operator=(File&& o) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Sharing modes are all "deny none" on Linux.
  int open(std::string_view path, Mode mode);
  // `name` in the directory open as `dirFd`, never through a link and only
  // a regular file; `path` is what path() then gives.
  int openIn(int dirFd, std::string_view name, Mode mode, std::string path);
  bool isOpen() const { return fd_ >= 0; }
  void close();
  // Reads up to n bytes; `got` is what arrived. kEndOfFile when none.
  int read(void* buf, std::size_t n, std::size_t& got);
  // The same at `offset`, in one call and without moving the file's position.
  int readAt(std::int64_t offset, void* buf, std::size_t n, std::size_t& got);
  int write(std::string_view bytes);
  int seek(std::int64_t offset);
  std::int64_t position() const;
  std::int64_t size() const;
  const std::string& path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

struct FoundFile {
  std::string name;  // as on disk
  FileStamp stamp;
  std::int64_t size = 0;
};

// Regular files of `directory` whose names match the DOS wildcard
// (case-insensitive, "*" and "?", "*.*" matches all), sorted by name in
// byte order. A "?" also matches nothing at the end of the name or of its
// base part ("NOVRA???.LST" matches NOVRA1.LST), as on DOS. A folder in
// front of the pattern is searched (below `directory` when that is given).
std::vector<FoundFile> findFiles(std::string_view directory, std::string_view pattern);
bool matchesWildcard(std::string_view name, std::string_view pattern);

// Joins a directory (with or without a trailing separator) and a name.
std::string joinPath(std::string_view dir, std::string_view name);

}  // namespace platform

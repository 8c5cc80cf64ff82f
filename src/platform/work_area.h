// One run's own directory for its working files, below a directory that
// others may be able to write (a door directory the BBS's user shares).
// Every directory on the way is opened once, without following a link,
// and checked through that descriptor: a real directory, owned by this
// program's user and open to nobody else. Files are made and removed
// relative to the area's descriptor, so a directory renamed or replaced by
// a link meanwhile cannot redirect them.
//
// Runs that share the last level (callers on one node) each get a
// directory of their own, named by their process id and held by a lock
// file beside it (flock) for as long as the run lives. What a run that
// ended without tidying up left is removed by the next run that opens the
// level, and only when no running program holds its lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace platform {

class WorkArea {
 public:
  WorkArea() = default;
  ~WorkArea();  // lets go of the area; remove() takes it away
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Opens `root` and below it each of `levels` in turn, making those that
  // are missing (mode 0700), sweeps the last level and makes this run's
  // area there. With `claimLevel` the run first takes the last level's own
  // lock (LEVEL.LCK in it) and gets kSharingViolation when another running
  // program holds it. A directory on the way that is not a directory of
  // this user's alone gives kAccessDenied and says why in `refusal`
  // ("/door/WORK is a symbolic link"); nothing is made or removed there.
  int open(std::string_view root, const std::vector<std::string>& levels, std::string& refusal,
           bool claimLevel = false);
  bool isOpen() const { return areaFd_ >= 0; }

  // The area through its descriptor, "/proc/PID/fd/N/": for this program
  // and the programs it starts, always this area whatever happens to the
  // names above it.
  std::string path() const;

  // `name` in the area, made or emptied, for writing; never through a link.
  int createFile(std::string_view name, File& file) const;
  int removeFile(std::string_view name) const;
  bool hasFile(std::string_view name) const;  // a regular file
  std::int64_t fileSize(std::string_view name) const;  // -1 when missing

  // Removes every file of the area, the area and its lock; the claim of
  // the level goes with it.
  void remove();

 private:
  void close();
  int levelFd_ = -1;  // the last level
  int areaFd_ = -1;
  int lockFd_ = -1;   // the area's lock
  int claimFd_ = -1;  // the level's, with claimLevel
  int owner_ = -1;     // the process whose area it is
  std::string name_;
};

// Whether `fd` is a directory of this program's user alone; else why not.
bool ownPrivateDirectory(int fd, std::string& why);

}  // namespace platform

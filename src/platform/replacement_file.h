// A file written under a temporary name beside the file it is to replace,
// and put in place only once it is complete. Readers (other nodes too) see
// the old file or the whole new one, never a part of it; a write that fails
// (a full disk, an extractor that stops) leaves the old file as it was and
// no temporary file behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();  // an uncommitted file is discarded
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file: a new, empty regular file of the door's own
  // in the directory of `finalPath` (a DOS-style path, as File takes it). A
  // name that exists there already in another case is the one replaced, and
  // its permissions are kept.
  int create(std::string_view finalPath);
  int write(std::string_view bytes);
  // Bytes in the file now; -1 when it is not open.
  std::int64_t size() const;
  // Flushes the file to the disk, gives it `stamp` when one is given, and
  // renames it onto the final name, replacing what was there (a link there
  // is replaced, never followed). On failure the temporary file is removed
  // and the final name left as it was.
  int commit(const std::optional<FileStamp>& stamp = std::nullopt);
  // The same without the flush to the disk, for a file made from another
  // that is made again when missing or out of date: the flush is
  // milliseconds of waiting for the disk on every such start, and what it
  // guards against (a crash that leaves the new file empty) costs no more
  // than the file's making.
  int commitRebuildable(const std::optional<FileStamp>& stamp = std::nullopt);
  // Removes the temporary file.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& temporaryPath() const { return temporary_; }
  const std::string& finalPath() const { return final_; }  // host path

 private:
  int commitFlushed(const std::optional<FileStamp>& stamp, bool toDisk);
  int fd_ = -1;
  std::string temporary_;
  std::string final_;
};

// The whole of `bytes` as the file at `path` (a DOS-style path), through a
// ReplacementFile: the old file stays as it was unless all of it is on the
// disk. A file error number, 0 when done.
int replaceWholeFile(std::string_view path, std::string_view bytes);

}  // namespace platform

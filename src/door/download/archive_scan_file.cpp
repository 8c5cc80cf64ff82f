/*
 * Opens an archive on disk, hands it to scanArchive as a byte source bounded by the file's size,
 * and closes it before returning.
 */
#include "door/download/archive_scan.h"
#include "platform/files.h"

namespace door {

ArchiveDirectory scanArchiveFile(const std::string& path, ArchiveKind kind) {
  platform::File f;
  if (f.open(path, platform::File::Mode::Read) != platform::fileerr::kOk) {
    ArchiveDirectory dir;
    dir.unreadable = true;
    return dir;
  }
  common::FileByteSource source(f);
  ArchiveDirectory dir = scanArchive(source, f.size(), kind);
  f.close();
  return dir;
}

}  // namespace door

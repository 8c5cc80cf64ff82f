// A ZIP archive's directory as the archive view and the list start-up read it: at most ten members, every read inside the archive's bytes.
#include "door/download/archive_scan.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  common::MemoryByteSource source(bytes);
  const door::ArchiveDirectory dir = door::scanZip(source, static_cast<std::int64_t>(bytes.size()));
  if (dir.memberCount > door::ArchiveDirectory::kMaxMembers || dir.lines.size() > door::ArchiveDirectory::kMaxMembers)
    novra_fuzz::fail("more than ten members");
  return 0;
}

// A fresh directory under /tmp for one test, removed with everything in it
// when the fixture goes.
#pragma once

#include <string>
#include <string_view>

namespace novra_testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name.
  std::string file(std::string_view name) const;
  std::string operator/(std::string_view name) const { return file(name); }
  // Writes the bytes to name (sub-directories created); returns the full path.
  std::string write(std::string_view name, std::string_view bytes) const;
  // The file's bytes, empty when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace novra_testing

#include "door/list/bench/bench_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "listgen/list_generator.h"

namespace bench {

std::uint64_t parseSize(const std::string& s) {
  std::uint64_t v = std::strtoull(s.c_str(), nullptr, 10);
  const char unit = s.empty() ? ' ' : s.back();
  if (unit == 'K' || unit == 'k') v <<= 10;
  if (unit == 'M' || unit == 'm') v <<= 20;
  if (unit == 'G' || unit == 'g') v <<= 30;
  return v;
}

std::vector<std::string> splitSizes(const std::string& list) {
  std::vector<std::string> sizes;
  for (std::size_t from = 0; from <= list.size();) {
    std::size_t comma = list.find(',', from);
    if (comma == std::string::npos) comma = list.size();
    if (comma > from) sizes.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  return sizes;
}

void writeGeneratedList(const std::string& path, std::uint64_t approxBytes) {
  std::ofstream out(path, std::ios::binary);
  listgen::ListOptions options;
  options.approxBytes = approxBytes;
  options.seed = 1992;
  listgen::writeList(options, [&out](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
}

long runInChild(std::span<std::byte> out, const std::function<void(std::span<std::byte>)>& work) {
  std::fill(out.begin(), out.end(), std::byte{0});
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return 0;
  }
  if (child == 0) {
    ::close(fds[0]);
    work(out);
    if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  if (::read(fds[0], out.data(), out.size()) != static_cast<ssize_t>(out.size()))
    std::fill(out.begin(), out.end(), std::byte{0});
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

}  // namespace bench

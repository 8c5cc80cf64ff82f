#include "platform/inherited_socket.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool isInheritedSocket(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool isInheritedTerminal(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

}  // namespace platform

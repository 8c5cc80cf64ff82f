#include "door/io/paging.h"

#include "door/session/door.h"

namespace door {

void betweenLines(Door& door) {
  CallerSession& s = door.session;
  if (!s.pagingOn) return;
  if (!s.dontCountLine) ++s.lineCount;
  if (s.lineCount != s.pageLength) {
    s.lineEnd = CallerSession::Newline;
    return;
  }
  // The More? prompt goes here.
}

}  // namespace door

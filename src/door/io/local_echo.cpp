#include "door/io/local_echo.h"

#include "door/session/door.h"

namespace door {

void echoLocal(Door& door) {
  CallerSession& s = door.session;
  if (!s.localDisplay) return;
  // With no sysop's terminal nobody ever sees the window once the session
  // runs (what is left after the run is then the exit note, not the
  // screen), and drawing it would cost every line of a long listing.
  if (!door.sysopTerminal && door.commReady) return;
  platform::TextScreen& screen = *door.sys.screen;

  if (s.lineEnd == CallerSession::Newline) {
    screen.write(s.localRow, 1, s.lineText, s.localAttr);
    if (s.localRow > kWindowBottom - 1)
      screen.scrollUp(1, kWindowBottom, 1, 7);
    else
      ++s.localRow;
    screen.setCursor(s.localRow, 1);
    screen.showCursor(false);
  } else {
    const int col = screen.cursorCol();
    screen.write(s.localRow, col, s.lineText, s.localAttr);
    screen.setCursor(s.localRow, col + static_cast<int>(s.lineText.size()));
    screen.showCursor(true);
  }
}

}  // namespace door

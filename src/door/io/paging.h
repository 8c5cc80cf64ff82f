// Paged display: the check that runs after every printed line (non-stop
// keys, line counting, the More? prompt), the "Press (Enter) to continue"
// pause, and the caller's expert and graphics toggles.
#pragma once

namespace door {

struct Door;

// After every printed line: while non-stop reading is on, Ctrl-K / Ctrl-X
// stop the display and Ctrl-S pauses it (up to two minutes); while paging is
// on, counts the line and shows the More? prompt when a page is full.
void betweenLines(Door& door);
// "(N min. left) (H)elp, More? " and its answers: Enter or Y next page, N
// stop, NS non-stop, H the help lines and the prompt again.
void morePrompt(Door& door);
// "Press (Enter) to continue"; only Enter ends it.
void pressEnter(Door& door);
// Menu command X.
void toggleExpert(Door& door);
// Menu command C.
void toggleGraphics(Door& door);

}  // namespace door

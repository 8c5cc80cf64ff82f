// Test support for the maintenance program's editor on a real terminal:
// novradex /L in an 80 x 25 tmux pane, at the editor of NOVRADEX.CNF.
#pragma once

#include <gtest/gtest.h>

#include "testing/tmux_pane.h"

namespace door::testing {

// From the maintenance menu of a pane just started: choice 1 and the
// offered NOVRADEX.CNF, until the editor is drawn. Fails fatally on the way
// (check with ASSERT_NO_FATAL_FAILURE).
inline void openConfigEditor(novra_testing::TmuxPane& pane) {
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("(1) Create and/or modify door config. files"));
  pane.type("1");
  ASSERT_TRUE(pane.waitFor("Specify config file: NOVRADEX.CNF"));
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("Configuration File Editor ]"));
}

// Leaves the editor saving the changes, then the maintenance program with
// choice 3, until it has said it is done.
inline void saveAndQuit(novra_testing::TmuxPane& pane) {
  pane.press("Escape");
  ASSERT_TRUE(pane.waitFor("Save changes Y/N (ESC to continue editing) : Y"));
  pane.press("Enter");
  ASSERT_TRUE(pane.waitFor("(3) Quit - (End NOVRADEX local maintenance)"));
  pane.type("3");
  ASSERT_TRUE(pane.waitFor("NOVRADEX Local Maintenance Completed"));
}

}  // namespace door::testing

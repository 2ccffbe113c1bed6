// The window's resize rule for its two movable panes: a pane that takes the
// whole room it shares (the lawsuit tree dragged to the full width, the
// occurrence list to the full height) comes back to two thirds of it.
#pragma once

namespace app {

// The pane's new extent: two thirds of `available` (integer division, as
// available / 3 * 2) when the pane is as large as `available` or larger,
// else unchanged.
constexpr int fitPanel(int pane, int available) { return pane >= available ? available / 3 * 2 : pane; }

}  // namespace app

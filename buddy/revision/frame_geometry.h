// Geometry of the skinned top-level windows' frames that the DCC manager's
// window shares with the buddy list's.
#pragma once

#include "windef.h"

namespace buddy {

// The outline of a resize from 'window' with the pointer at 'pointer' (both
// on the screen) in one of the skin's resize zones (0 upper-left ... 7
// lower); the moving edges stop where the window would pass the minimum.
RECT resizeOutline(const RECT& window, POINT pointer, int zone, int minWidth, int minHeight);

}  // namespace buddy

// The buddy list window's geometry without a window: screen clamps, the
// placement read from buddy.ini and the close box (the resize outline is
// the frames' shared one, revision/frame_geometry.h).
#pragma once

#include "windef.h"

namespace buddy {

inline constexpr int kMinWidth = 130;
inline constexpr int kMinHeight = 100;

// The zones of the skin's resize areas: 0 upper-left ... 7 lower, 8 none.
inline constexpr int kNoZone = 8;

// A rectangle no larger than the screen, moved back onto it when it lies a
// whole screen off to a side. It keeps its size, so a window dragged away
// and then resized never comes back narrower (or with a negative width).
RECT clampToScreen(const RECT& rect, int screenWidth, int screenHeight);

// The place buddy.ini asks for: no edge above or left of the screen, never
// smaller than the minimum, and centred with the size 'before' had when it
// starts beyond the screen.
RECT placeFromSettings(const RECT& asked, const RECT& before, int screenWidth, int screenHeight);

// The small close box in the upper right corner, in client coordinates.
bool inCloseBox(int x, int y, int clientWidth);

// The standard cursor (IDC_*) of a zone.
const char* zoneCursor(int zone);

}  // namespace buddy

// What the scroll bar code (resource/) offers DefWindowProc for a window's
// own bars (WS_VSCROLL, WS_HSCROLL), which the window manager reserves beside
// the client area.
#pragma once

#include "windef.h"

namespace platform::control {

// Paints the window's bars in its non-client area, as the ScrollBar control
// draws itself.
void paintWindowScrollBars(HWND hwnd);

// A press on bar (SB_VERT or SB_HORZ) at a screen point: WM_VSCROLL or
// WM_HSCROLL to the window for the arrow, page or thumb under it.
void clickWindowScrollBar(HWND hwnd, int bar, POINT screen);

}  // namespace platform::control

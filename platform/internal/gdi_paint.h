// What GDI offers the window manager for painting.
#pragma once

#include "windef.h"

namespace platform::gdi {

// DefWindowProc's WM_ERASEBKGND: fills the client area with the class
// background brush; 1 when it erased, 0 when the class has no brush.
LRESULT eraseBackground(HWND hwnd, HDC hdc);

// DefWindowProc's WM_NCPAINT and WM_NCACTIVATE: paints the frame and the
// caption bar, in the active or the inactive caption colours.
void paintNonClient(HWND hwnd, bool active);

}  // namespace platform::gdi

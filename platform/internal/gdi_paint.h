// What GDI offers the window manager for painting.
#pragma once

#include "windef.h"

namespace platform::gdi {

// DefWindowProc's WM_ERASEBKGND: fills the client area with the class
// background brush; 1 when it erased, 0 when the class has no brush.
LRESULT eraseBackground(HWND hwnd, HDC hdc);

}  // namespace platform::gdi

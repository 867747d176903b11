// Where a chat medium's dialogs go: centred over the host window, or over the
// screen when there is no owner to centre on.
#pragma once

#include "windef.h"

namespace medium {

// The left and top at which a window of `size` is centred over `owner`, or
// over a screen of `screen` when there is no owner (null or minimised).
// Integer halves, as the dialogs have always been placed.
POINT centredPosition(const RECT* owner, SIZE size, SIZE screen);

// Moves `window` to its centred place over `owner` without changing its size
// or z-order, and tells where that is.
POINT centerOverOwner(HWND owner, HWND window);

// Pages that only show what their resource holds handle no message.
INT_PTR CALLBACK emptyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace medium

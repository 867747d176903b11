// Placement of chat-medium dialogs.
#include "dialog_placement.h"

#include "winuser.h"

namespace medium {

// Centres a window over its owner, or over the screen when there is no usable owner. An owner from
// 100 to 500 and a window 200 wide give left 100 + 200 - 100 = 200.
POINT centredPosition(const RECT* owner, SIZE size, SIZE screen) {
    LONG left = owner ? owner->left : 0;
    LONG top = owner ? owner->top : 0;
    LONG width = owner ? owner->right - owner->left : screen.cx;
    LONG height = owner ? owner->bottom - owner->top : screen.cy;
    return POINT{left + width / 2 - size.cx / 2, top + height / 2 - size.cy / 2};
}

POINT centerOverOwner(HWND owner, HWND window) {
    RECT ownerRect{};
    // A minimized owner has no useful place on screen, so the screen is used.
    bool overOwner = owner && !IsIconic(owner) && GetWindowRect(owner, &ownerRect);
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    SIZE size{windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    POINT place = centredPosition(overOwner ? &ownerRect : nullptr, size, screen);
    // The flags make the call ignore the zero size and null order, and keep the window from being
    // activated.
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return place;
}

INT_PTR CALLBACK emptyDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace medium

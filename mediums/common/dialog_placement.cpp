// Placement of chat-medium dialogs.
#include "dialog_placement.h"

namespace medium {

POINT centredPosition(const RECT* owner, SIZE size, SIZE screen) {
    LONG left = owner ? owner->left : 0;
    LONG top = owner ? owner->top : 0;
    LONG width = owner ? owner->right - owner->left : screen.cx;
    LONG height = owner ? owner->bottom - owner->top : screen.cy;
    return POINT{left + width / 2 - size.cx / 2, top + height / 2 - size.cy / 2};
}

INT_PTR CALLBACK emptyDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace medium

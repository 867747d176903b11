// Clamps, placements, outlines and the close box.
#include "window/window_geometry.h"

#include <algorithm>

#include "windows.h"

namespace buddy {

RECT clampToScreen(const RECT& rect, int screenWidth, int screenHeight)
{
    const int width = std::min<int>(rect.right - rect.left, screenWidth);
    const int height = std::min<int>(rect.bottom - rect.top, screenHeight);
    int left = rect.left;
    int top = rect.top;
    if (left <= -screenWidth || left > screenWidth)
        left = 0;
    if (top <= -screenHeight || top > screenHeight)
        top = 0;
    return RECT{left, top, left + width, top + height};
}

RECT placeFromSettings(const RECT& asked, const RECT& before, int screenWidth, int screenHeight)
{
    int left = std::max<int>(asked.left, 0);
    int top = std::max<int>(asked.top, 0);
    int width = std::max<int>(asked.right - asked.left, kMinWidth);
    int height = std::max<int>(asked.bottom - asked.top, kMinHeight);
    if (left > screenWidth || top > screenHeight) {
        width = before.right - before.left;
        height = before.bottom - before.top;
        left = (screenWidth - width) / 2;
        top = (screenHeight - height) / 2;
    }
    return RECT{left, top, left + width, top + height};
}

RECT resizeOutline(const RECT& window, POINT pointer, int zone)
{
    RECT outline = window;
    const bool left = zone == 0 || zone == 3 || zone == 5;
    const bool right = zone == 2 || zone == 4 || zone == 6;
    const bool top = zone == 0 || zone == 1 || zone == 2;
    const bool bottom = zone == 5 || zone == 6 || zone == 7;
    if (left)
        outline.left = std::min<LONG>(pointer.x, outline.right - kMinWidth);
    if (right)
        outline.right = std::max<LONG>(pointer.x, outline.left + kMinWidth);
    if (top)
        outline.top = std::min<LONG>(pointer.y, outline.bottom - kMinHeight);
    if (bottom)
        outline.bottom = std::max<LONG>(pointer.y, outline.top + kMinHeight);
    return outline;
}

bool inCloseBox(int x, int y, int clientWidth)
{
    return x >= clientWidth - 13 && x < clientWidth - 3 && y >= 5 && y < 14;
}

const char* zoneCursor(int zone)
{
    switch (zone) {
    case 0:
    case 6:
        return IDC_SIZENWSE;
    case 1:
    case 7:
        return IDC_SIZENS;
    case 2:
    case 5:
        return IDC_SIZENESW;
    case 3:
    case 4:
        return IDC_SIZEWE;
    default:
        return IDC_ARROW;
    }
}

}  // namespace buddy

// Clamps, placements, outlines and the close box.
#include "window/window_geometry.h"

#include <algorithm>

#include "windows.h"

namespace buddy {

// Plain arithmetic on rectangles, zones and client points, with the screen size and client width
// passed in, so nothing here needs a window or keeps state. Both placement functions settle a
// corner and a size first and build the right and bottom edges from them last.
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
    // The size is taken from 'before' ahead of centring: 200 by 400 on a 1024 by 768 screen lands
    // at 412, 184.
    if (left > screenWidth || top > screenHeight) {
        width = before.right - before.left;
        height = before.bottom - before.top;
        left = (screenWidth - width) / 2;
        top = (screenHeight - height) / 2;
    }
    return RECT{left, top, left + width, top + height};
}

// Right and bottom limits are exclusive: a client width of 150 gives x 137 to 146 and y 5 to 13.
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

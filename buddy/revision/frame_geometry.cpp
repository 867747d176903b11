// The resize outline of a skinned frame.
#include "revision/frame_geometry.h"

#include <algorithm>

namespace buddy {

RECT resizeOutline(const RECT& window, POINT pointer, int zone, int minWidth, int minHeight)
{
    RECT outline = window;
    // Corner zones 0, 2, 5 and 6 set two of these flags, the sides one; any other number sets none
    // and returns the window unchanged.
    const bool left = zone == 0 || zone == 3 || zone == 5;
    const bool right = zone == 2 || zone == 4 || zone == 6;
    const bool top = zone == 0 || zone == 1 || zone == 2;
    const bool bottom = zone == 5 || zone == 6 || zone == 7;
    // With the right edge at 400 and a minimum of 200, a pointer at 250 leaves the left edge at
    // 200.
    if (left)
        outline.left = std::min<LONG>(pointer.x, outline.right - minWidth);
    if (right)
        outline.right = std::max<LONG>(pointer.x, outline.left + minWidth);
    if (top)
        outline.top = std::min<LONG>(pointer.y, outline.bottom - minHeight);
    if (bottom)
        outline.bottom = std::max<LONG>(pointer.y, outline.top + minHeight);
    return outline;
}

}  // namespace buddy

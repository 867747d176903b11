// Geometry of the body, the drawer and the strip.
#include "frame/frame_geometry.h"

#include <algorithm>

#include "geometry/skin_geometry.h"
#include "windows.h"

namespace frame {

// Corners are tested before edges because their squares overlap the edge strips. In a body of 400
// x 300, (5, 5) is the upper left corner, (5, 100) the left edge and (395, 295) the lower right
// corner.
int hitZone(int x, int y, int bodyWidth, int bodyHeight)
{
    // For a body 400 wide this holds for x from 391 to 400. Points further right belong to the
    // drawer and are not the body's right edge.
    const bool rightEdge = bodyWidth - 10 < x && x <= bodyWidth;
    if (x < 10 && y < 10)
        return kUpperLeft;
    if (x < 10 && y > bodyHeight - 10)
        return kLowerLeft;
    if (rightEdge && y > bodyHeight - 10)
        return kLowerRight;
    if (rightEdge && y < 10)
        return kUpperRight;
    if (x <= 9)
        return kLeft;
    if (rightEdge)
        return kRight;
    // The sides and corners are settled by now. With a height of 300, y up to 290 is either the
    // top strip or the inside, and anything below is the lower edge.
    if (y <= bodyHeight - 10)
        return y < 10 && x >= 101 ? kUpper : kNoZone;
    return kLower;
}

LPCSTR zoneCursor(int zone)
{
    switch (zone) {
    case kUpperLeft:
    case kLowerRight:
        return IDC_SIZENWSE;
    case kUpper:
    case kLower:
        return IDC_SIZENS;
    case kUpperRight:
    case kLowerLeft:
        return IDC_SIZENESW;
    case kRight:
    case kLeft:
        return IDC_SIZEWE;
    default:
        return IDC_ARROW;
    }
}

int clampDrawerWidth(int width, int tabWidth)
{
    // The tab's width is applied last, so it wins if it exceeds the maximum. With a tab of 20, a
    // width of 250 becomes 200 and a width of 5 becomes 20.
    return std::max(tabWidth, std::min(width, kDrawerMaxWidth));
}

int SeparatorLimits::clamp(int separator) const
{
    // A skin whose limits cross keeps the separator below the upper corners.
    return std::max(smallest, std::min(separator, largest));
}

SeparatorLimits separatorLimits(const skin::ComponentSkin* drawer)
{
    // Reads one vertical edge of a corner piece in drawer coordinates. The width passed to
    // resolveRect is 0 because only top and bottom are used. A missing piece or rectangle gives
    // the fallback, so a skin without a drawer allows 32 to 376.
    auto edge = [drawer](const char* piece, bool bottom, int missing) {
        const skin::SkinBackground* background = drawer ? drawer->findBackground(piece) : nullptr;
        if (!background || !background->rect)
            return missing;
        const RECT r = skin::resolveRect(*background->rect, 0, kDrawerHeight);
        return bottom ? r.bottom : r.top;
    };
    SeparatorLimits limits;
    // The deeper of the two upper corners decides: bottoms at 60 and 50 give 60 + 32 = 92.
    limits.smallest =
        std::max(edge("upperright_corner", true, 0), edge("upperleft_corner", true, 0)) + kSeparatorMargin;
    limits.largest = std::max(edge("lowerright_corner", false, kDrawerHeight),
                              edge("lowerleft_corner", false, kDrawerHeight)) -
                     kSeparatorMargin;
    return limits;
}

bool onSeparator(int x, int y, int bodyWidth, int drawerWidth, int tabWidth, int separator)
{
    // The separator counts from the drawer's top, the pointer from the window's. A separator at
    // 200 lies at y 220, and the strict comparisons accept y from 206 to 234. The tab's columns
    // are left out, so a drawer no wider than its tab has no grab band.
    const int line = kDrawerTop + separator;
    return bodyWidth < x && x < bodyWidth + drawerWidth - tabWidth && line - kSeparatorGrab < y &&
           y < line + kSeparatorGrab;
}

// Only the edges named by the zone move; the opposite ones act as anchors. With the bottom at 500
// and a minimum height of 200, dragging the top to y 400 leaves it at 300. kNoZone returns the
// band unchanged.
RECT dragBand(RECT band, int zone, POINT pointer, SIZE minimum)
{
    const bool upper = zone == kUpper || zone == kUpperLeft || zone == kUpperRight;
    const bool lower = zone == kLower || zone == kLowerLeft || zone == kLowerRight;
    const bool left = zone == kLeft || zone == kUpperLeft || zone == kLowerLeft;
    const bool right = zone == kRight || zone == kUpperRight || zone == kLowerRight;
    if (upper)
        band.top = std::min<LONG>(pointer.y, band.bottom - minimum.cy);
    if (lower)
        band.bottom = std::max<LONG>(pointer.y, band.top + minimum.cy);
    if (left)
        band.left = std::min<LONG>(pointer.x, band.right - minimum.cx);
    if (right)
        band.right = std::max<LONG>(pointer.x, band.left + minimum.cx);
    return band;
}

int animationStep(int width, int target)
{
    // The last step is cut short: 105 towards 109 gives 109, and 25 towards 20 gives 20. A width
    // already at the target stays there.
    if (width < target)
        return std::min(width + kDrawerStep, target);
    return std::max(width - kDrawerStep, target);
}

int stripPart(const skin::SkinControl& control, int x)
{
    // Button 0 is measured by its size from the left end, button 2 by its offset; whatever neither
    // claims is the middle part. With a size of 15 and an offset of 30, x 14 gives 1, 15 to 30
    // give 2 and 31 gives 3.
    for (const skin::ControlButton& button : control.buttons) {
        if (button.num == 0 && x < button.size)
            return 1;
        if (button.num == 2 && button.offset < x)
            return 3;
    }
    return 2;
}

}  // namespace frame

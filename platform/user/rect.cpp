// Rectangle helpers.
#include <algorithm>

#include "winuser.h"

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL WINAPI CopyRect(LPRECT destination, const RECT* source) {
    if (!destination || !source) return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Each side moves, so the width changes by twice dx: 10..20 with dx 3 becomes 7..23. A negative dx
// shrinks, and -6 gives 16..14, which IsRectEmpty() counts as empty.
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

// Zero or negative width or height is empty, and so is a null pointer.
BOOL WINAPI IsRectEmpty(const RECT* rect) { return !rect || rect->left >= rect->right || rect->top >= rect->bottom; }

BOOL WINAPI IntersectRect(LPRECT destination, const RECT* a, const RECT* b) {
    if (!destination || !a || !b) return FALSE;
    // The overlap runs from the larger left and top to the smaller right and bottom: 0..10 and
    // 5..20 give 5..10. Rectangles that only touch, 0..10 and 10..20, give 10..10, which is empty.
    // Working in a local lets destination be a or b.
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = r;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT destination, const RECT* a, const RECT* b) {
    if (!destination || !a || !b) return FALSE;
    // An empty rectangle is left out of the union, since its coordinates would otherwise stretch
    // the result: 0..10 joined with an empty 50..50 stays 0..10.
    if (IsRectEmpty(a)) {
        if (IsRectEmpty(b)) {
            SetRectEmpty(destination);
            return FALSE;
        }
        *destination = *b;
        return TRUE;
    }
    if (IsRectEmpty(b)) {
        *destination = *a;
        return TRUE;
    }
    *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
    return TRUE;
}

// The result is a rectangle only when b covers a whole side of a; otherwise a itself.
BOOL WINAPI SubtractRect(LPRECT destination, const RECT* a, const RECT* b) {
    if (!destination || !a || !b) return FALSE;
    // Starts as a copy of a, which is also the result when nothing can be cut off; destination is
    // written last and so may be a or b.
    RECT r = *a;
    RECT overlap;
    if (IntersectRect(&overlap, a, b)) {
        const bool fullWidth = overlap.left == a->left && overlap.right == a->right;
        const bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        // With a 0..10 both ways and b covering its full width from 0 down to 4, top becomes 4. If
        // b covers all of a, top becomes a's bottom and the result is empty. A strip across the
        // middle matches no case, as it would leave two pieces.
        if (fullWidth && overlap.top == a->top) r.top = overlap.bottom;
        else if (fullWidth && overlap.bottom == a->bottom) r.bottom = overlap.top;
        else if (fullHeight && overlap.left == a->left) r.left = overlap.right;
        else if (fullHeight && overlap.right == a->right) r.right = overlap.left;
    }
    if (IsRectEmpty(&r)) {
        SetRectEmpty(destination);
        return FALSE;
    }
    *destination = r;
    return TRUE;
}

BOOL WINAPI PtInRect(const RECT* rect, POINT point) {
    // Right and bottom are outside, so a point on the edge shared by two adjoining rectangles lies
    // in only one of them.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL WINAPI EqualRect(const RECT* a, const RECT* b) {
    // Coordinates are compared as they are: two empty rectangles at different places are not
    // equal, nor are two null pointers.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

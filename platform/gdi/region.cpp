// Region handles over platform::Region.
#include <algorithm>

#include "gdi/gdi_object.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Curved regions are built row by row, so their bounds are cut back to a
// size no window reaches.
RECT curveBounds(int left, int top, int right, int bottom) {
    // Each edge is clamped on its own, so a right edge of 100000 becomes 65536 and the curve is
    // fitted to the reduced box.
    constexpr int kLimit = 1 << 16;
    return RECT{std::clamp(left, -kLimit, kLimit), std::clamp(top, -kLimit, kLimit), std::clamp(right, -kLimit, kLimit),
                std::clamp(bottom, -kLimit, kLimit)};
}

HRGN newRegion(Region region) {
    auto object = std::make_unique<RegionObject>();
    object->region = std::move(region);
    return addAs<HRGN>(std::move(object));
}

}  // namespace

// Plain rectangles keep their coordinates as given; only the curved shapes go through curveBounds.
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) {
    return newRegion(Region(RECT{left, top, right, bottom}));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* rect) {
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom) {
    return newRegion(Region::ellipse(curveBounds(left, top, right, bottom)));
}

HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect) {
    return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return newRegion(Region::roundRect(curveBounds(left, top, right, bottom), ellipseWidth, ellipseHeight));
}

// Stores the result in dest, which must already be a region, and returns its complexity. A bad
// handle or mode gives ERROR and leaves dest unchanged.
int WINAPI CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    Guard guard(gdiLock());
    RegionObject* target = findRegion(dest);
    RegionObject* first = findRegion(source1);
    if (!target || !first || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    // Handled before source2 is looked up, so a copy may pass null for it.
    if (mode == RGN_COPY) {
        target->region = first->region;
        return complexity(target->region);
    }
    RegionObject* second = findRegion(source2);
    if (!second) return ERROR;
    static const Region::Op ops[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
    // The table follows the order of the RGN_ constants, so RGN_DIFF (4) picks index 3. The result
    // is a separate value until it is assigned, which lets dest also be one of the sources.
    target->region = first->region.combined(second->region, ops[mode - RGN_AND]);
    return complexity(target->region);
}

int WINAPI OffsetRgn(HRGN handle, int dx, int dy) {
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    if (!region) return ERROR;
    // Moves the region in place; the handle stays the same.
    region->region.offset(dx, dy);
    return complexity(region->region);
}

BOOL WINAPI PtInRegion(HRGN handle, int x, int y) {
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    return region && region->region.contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN handle, const RECT* rect) {
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    return region && rect && region->region.intersects(*rect);
}

// An empty region reports an all-zero box instead of asking for its bounds.
int WINAPI GetRgnBox(HRGN handle, LPRECT rect) {
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    if (!region || !rect) return ERROR;
    *rect = region->region.empty() ? RECT{0, 0, 0, 0} : region->region.bounds();
    return complexity(region->region);
}

BOOL WINAPI EqualRgn(HRGN region1, HRGN region2) {
    Guard guard(gdiLock());
    RegionObject* a = findRegion(region1);
    RegionObject* b = findRegion(region2);
    // ERROR is 0, so an invalid handle looks the same to the caller as two regions that differ.
    if (!a || !b) return ERROR;
    return a->region == b->region;
}

BOOL WINAPI SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    if (!region) return FALSE;
    // Replaces the shape inside the existing object, so the handle stays valid and whatever shape
    // it held before is lost.
    region->region = Region(RECT{left, top, right, bottom});
    return TRUE;
}

// Window shapes from skin regions, and the resize hit test built on them.
#include "geometry/skin_geometry.h"

#include "wingdi.h"

namespace skin {

// Builds GDI regions from skin descriptions and uses them for window shapes and resize hits.
// regionSetToRgn makes each part with regionToRgn and folds it into the first by its combineMode;
// resizeHitTest takes the same path for each area it tries. A region returned from here belongs to
// the caller, who must delete it.
int combineMode(const SkinRegion& region)
{
    if (sameName(region.combineType, "or"))
        return RGN_OR;
    if (sameName(region.combineType, "and"))
        return RGN_AND;
    if (sameName(region.combineType, "xor"))
        return RGN_XOR;
    return 0;
}

HRGN regionToRgn(const SkinRegion& region, int width, int height, int dx, int dy)
{
    if (!region.rect)
        return nullptr;
    const RECT resolved = resolveRect(*region.rect, width, height);
    // The shift comes after resolveRect's clamp, so it moves the shape without changing its size.
    const RECT box{resolved.left + dx, resolved.top + dy, resolved.right + dx, resolved.bottom + dy};
    if (sameName(region.type, "roundrect")) {
        return CreateRoundRectRgn(box.left, box.top, box.right, box.bottom, region.findRegionExtra("widthellipse"),
                                  region.findRegionExtra("heightellipse"));
    }
    if (sameName(region.type, "rectangle"))
        return CreateRectRgn(box.left, box.top, box.right, box.bottom);
    if (sameName(region.type, "elliptic"))
        return CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
    return nullptr;
}

HRGN regionSetToRgn(const std::vector<SkinRegion>& regions, int width, int height, int dx, int dy)
{
    HRGN result = nullptr;
    for (const SkinRegion& region : regions) {
        // Checked before the part is built, so there is no region to free.
        if (result && combineMode(region) == 0)
            continue;  // a later region without a known mode is dropped
        HRGN part = regionToRgn(region, width, height, dx, dy);
        if (!part)
            continue;
        // The base's own mode is not looked at: a first region marked "and" still starts the
        // shape.
        if (!result) {
            result = part;
            continue;
        }
        // CombineRgn copies into result, so the part is still ours to delete.
        CombineRgn(result, result, part, combineMode(region));
        DeleteObject(part);
    }
    return result;
}

HRGN ResizeArea::toRgn(int width, int height) const
{
    return regionSetToRgn(regions, width, height);
}

bool ResizeArea::contains(int x, int y, int width, int height) const
{
    HRGN shape = toRgn(width, height);
    if (!shape)
        return false;
    const bool inside = PtInRegion(shape, x, y);
    DeleteObject(shape);
    return inside;
}

int resizeHitTest(const ResizeSpec& resize, int x, int y, int width, int height)
{
    // Where areas overlap, the earlier one decides the direction.
    for (const ResizeArea& area : resize.areas) {
        if (area.contains(x, y, width, height))
            return area.direction;
    }
    return kNoDirection;
}

}  // namespace skin

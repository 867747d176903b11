// Filled and outlined shapes, lines with pens, focus rectangles and region painting.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/canvas.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Draws shapes, lines, frames and regions by turning each into rectangles or regions that Canvas
// fills. Most calls run inside withCanvas or drawShape, which take the lock, open the DC and
// convert logical to surface coordinates once. Shapes, pen lines and outlines obey the DC's ROP2
// mode, while the Fill, Frame and Invert calls use fixed codes. Shapes and frames are cut into
// parts that do not overlap, so an inverting mode touches a pixel once.
constexpr uint8_t kPatCopy = 0xF0;
constexpr uint8_t kPatInvert = 0x5A;
constexpr uint8_t kDstInvert = 0x55;

RECT normalised(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

Region shifted(Region region, int dx, int dy) {
    region.offset(dx, dy);
    return region;
}

// The region less everything within width x height of its outside.
Region eroded(const Region& region, int width, int height) {
    if (region.empty()) return region;
    const RECT bounds = region.bounds();
    width = std::min(width, static_cast<int>(bounds.right - bounds.left));  // wider erodes nothing more
    height = std::min(height, static_cast<int>(bounds.bottom - bounds.top));
    Region inner = region;
    // Shifting by each distance up to the limit, not just the largest, also catches holes narrower
    // than the width. A region (0,0,10,10) with width 2 keeps columns 2 to 7.
    for (int d = 1; d <= width; ++d)
        inner = inner.combined(shifted(region, d, 0), Region::Op::And).combined(shifted(region, -d, 0), Region::Op::And);
    for (int d = 1; d <= height; ++d)
        inner = inner.combined(shifted(region, 0, d), Region::Op::And).combined(shifted(region, 0, -d), Region::Op::And);
    return inner;
}

// The defaults describe no pen at all, so visible must be tested before the other fields are used.
struct PenInfo {
    bool visible = false;
    int style = PS_SOLID;
    int width = 1;
    uint32_t pixel = 0;
};

PenInfo currentPen(const Canvas& canvas) {
    PenInfo info;
    const HGDIOBJ handle = canvas.dc().state.pen;
    const auto* pen = findAs<PenObject>(handle, ObjectKind::Pen);
    if (!pen || pen->style == PS_NULL) return info;
    info.visible = true;
    info.style = pen->style;
    info.width = pen->width;
    // The stock DC pen takes its colour from the DC, like the DC brush in brushPattern. The result
    // is already mapped for the surface.
    info.pixel = canvas.devicePixel(handle == stockObject(DC_PEN) ? canvas.dc().state.dcPenColor : pen->color);
    return info;
}

// Fills the shape with the DC's brush and outlines it with the DC's pen (drawn inside the bounds).
BOOL drawShape(HDC hdc, const RECT& logical, Region (*shape)(const RECT&, int, int), int ew, int eh) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!canvas.open(hdc)) return FALSE;
    const PenInfo pen = currentPen(canvas);
    // Shapes are built row by row: far beyond any surface they are cut back.
    constexpr int kShapeLimit = 1 << 16;
    RECT bounds = canvas.toSurface(logical);
    for (LONG* edge : {&bounds.left, &bounds.top, &bounds.right, &bounds.bottom})
        *edge = std::clamp<LONG>(*edge, -kShapeLimit, kShapeLimit);
    if (!pen.visible) --bounds.right, --bounds.bottom;  // no pen: the outline's pixels stay unpainted
    const Region outer = shape(bounds, ew, eh);
    Region inner = outer;
    if (pen.visible) {
        // The interior is the bounds less the pen on each side: (0,0,10,10) with width 1 leaves
        // (1,1,9,9). A pen of width 3 in a 6 x 6 box leaves nothing, and the whole shape is
        // painted as outline.
        const RECT in{bounds.left + pen.width, bounds.top + pen.width, bounds.right - pen.width, bounds.bottom - pen.width};
        inner = isEmpty(in) ? Region() : shape(in, ew - 2 * pen.width, eh - 2 * pen.width);
        // Keeps the interior within the outer shape, so the fill cannot reach beyond the outline.
        inner = inner.combined(outer, Region::Op::And);
    }
    Pattern brush;
    if (canvas.brushPattern(canvas.dc().state.brush, brush)) canvas.fill(inner, brush, canvas.rop2Code());
    // The outline is outer minus inner, so no pixel gets both brush and pen. With an XOR mode,
    // overlap would combine the two.
    if (pen.visible) canvas.fill(outer.combined(inner, Region::Op::Diff), Pattern{pen.pixel}, canvas.rop2Code());
    return TRUE;
}

// The unused parameters give the three shapes one signature, so drawShape can take any of them as
// a function pointer.
Region rectangleShape(const RECT& r, int, int) { return Region(r); }
Region ellipseShape(const RECT& r, int, int) { return Region::ellipse(r); }
Region roundShape(const RECT& r, int ew, int eh) { return Region::roundRect(r, ew, eh); }

// Whether the n-th pixel of a styled line is drawn.
bool styledOn(int style, int n) {
    switch (style) {
    case PS_DOT: return n % 6 < 3;
    case PS_DASH: return n % 24 < 18;
    // A cycle of 30 pixels: 18 on, 6 off, 3 on, 3 off. The next style adds another 3 on and 3 off,
    // making 36.
    case PS_DASHDOT: return n % 30 < 18 || (n % 30 >= 24 && n % 30 < 27);
    case PS_DASHDOTDOT: return n % 36 < 18 || (n % 36 >= 24 && n % 36 < 27) || (n % 36 >= 30 && n % 36 < 33);
    default: return true;
    }
}

// A line whose ends lie far off the surface is cut to where it comes near
// (parametric clipping); `skipped` counts the steps cut from its start, which
// keeps the dash pattern in phase. False when the line never comes near.
bool cutToSurface(const Surface& surface, POINT& from, POINT& to, int& skipped) {
    constexpr int kMargin = 1 << 14;
    // The wide margin puts the cut ends far outside the surface, where the rounding of their
    // position is not seen.
    const RECT near{-kMargin, -kMargin, surface.width + kMargin, surface.height + kMargin};
    auto inside = [&](POINT p) { return p.x >= near.left && p.x < near.right && p.y >= near.top && p.y < near.bottom; };
    skipped = 0;
    if (inside(from) && inside(to)) return true;
    const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
    // The part kept runs from t0 to t1, as fractions of the whole line.
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(from.x) - near.left, static_cast<double>(near.right) - from.x,
                         static_cast<double>(from.y) - near.top, static_cast<double>(near.bottom) - from.y};
    // For each edge, p is the speed towards it and q the distance to it. A negative p means the
    // line is entering and raises t0; a positive one means it is leaving and lowers t1. On a
    // surface 100 wide the right edge is 16484, so a line from x 0 to 100000 gets t1 = 0.16484.
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the line is either wholly outside it or not limited by it. This
        // also avoids dividing by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 >= t1) return false;
    const POINT start{static_cast<LONG>(std::lround(from.x + t0 * dx)), static_cast<LONG>(std::lround(from.y + t0 * dy))};
    const POINT end{static_cast<LONG>(std::lround(from.x + t1 * dx)), static_cast<LONG>(std::lround(from.y + t1 * dy))};
    // One step is taken per pixel of the longer axis, so the count uses that axis. Running from x
    // -26384 to 73616 enters at -16384, so t0 is 0.1 and 10000 steps are skipped.
    skipped = static_cast<int>(std::lround(std::max(std::fabs(dx), std::fabs(dy)) * t0));
    from = start;
    to = end;
    return true;
}

// Draws from `from` towards `to`, leaving out the end point, as Win32 lines do.
void drawLine(Canvas& canvas, POINT from, POINT to) {
    const PenInfo pen = currentPen(canvas);
    if (!pen.visible) return;
    POINT a = canvas.toSurface(from.x, from.y), b = canvas.toSurface(to.x, to.y);
    int n = 0;
    if (!cutToSurface(canvas.surface(), a, b, n)) return;
    const uint8_t code = canvas.rop2Code();
    const Pattern colour{pen.pixel};
    // dy is kept negative so that one error term serves both axes and all slopes.
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int stepX = a.x < b.x ? 1 : -1, stepY = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    // Centres the pen's square: width 3 covers one pixel either side. Even widths have the extra
    // pixel to the right and below.
    const int half = (pen.width - 1) / 2;
    // Stops on reaching b before painting it, so a line of no length draws nothing. n starts at
    // the skipped count, which keeps dashes in phase.
    for (POINT s = a; s.x != b.x || s.y != b.y; ++n) {
        if (styledOn(pen.style, n))
            canvas.fill(RECT{s.x - half, s.y - half, s.x - half + pen.width, s.y - half + pen.width}, colour, code);
        // Taken once, so both tests see the same error even after the first changes it. From (0,0)
        // to (4,2) the pixels are (0,0), (1,1), (2,1) and (3,2).
        const int twice = 2 * error;
        if (twice >= dy) error += dy, s.x += stepX;
        if (twice <= dx) error += dx, s.y += stepY;
    }
}

// The guard is declared before the canvas and so outlives it: the destructor's write-back and
// damage report still happen under the lock.
template <class F>
BOOL withCanvas(HDC hdc, F f) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!canvas.open(hdc)) return FALSE;
    return f(canvas);
}

// A logical-coordinate region in the canvas's surface coordinates.
Region onSurface(const Canvas& canvas, const Region& region) {
    // The region moves with the viewport here, unlike a clip region, which is in device
    // coordinates.
    return shifted(region, canvas.origin().x, canvas.origin().y);
}

BOOL fillRegion(HDC hdc, HRGN handle, HGDIOBJ brushHandle, uint8_t code) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        RegionObject* region = findRegion(handle);
        Pattern brush;
        if (!region) return FALSE;
        // Only copying needs a brush. The inverting code ignores the pattern, which is why
        // InvertRgn can pass a null handle.
        if (code == kPatCopy && !canvas.brushPattern(brushHandle, brush)) return FALSE;
        canvas.fill(onSurface(canvas, region->region), brush, code);
        return TRUE;
    });
}

}  // namespace

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brushHandle) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        Pattern brush;
        if (!rect || !canvas.brushPattern(brushHandle, brush)) return FALSE;
        // Corners are not reordered, so a reversed rectangle paints nothing yet still returns
        // TRUE.
        canvas.fill(canvas.toSurface(*rect), brush, kPatCopy);
        return TRUE;
    });
}

int WINAPI FrameRect(HDC hdc, const RECT* rect, HBRUSH brushHandle) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        Pattern brush;
        if (!rect || !canvas.brushPattern(brushHandle, brush)) return FALSE;
        const RECT r = canvas.toSurface(*rect);
        if (isEmpty(r)) return TRUE;
        const Region frame = Region(r).combined(Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}),
                                                Region::Op::Diff);
        canvas.fill(frame, brush, kPatCopy);
        return TRUE;
    });
}

BOOL WINAPI InvertRect(HDC hdc, const RECT* rect) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        if (!rect) return FALSE;
        // Inversion reads only the destination, so an empty pattern will do.
        canvas.fill(canvas.toSurface(*rect), Pattern{}, kDstInvert);
        return TRUE;
    });
}

// Every other pixel of the outline inverted, so drawing it twice restores the picture.
BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* rect) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        if (!rect) return FALSE;
        const RECT r = canvas.toSurface(*rect);
        if (isEmpty(r)) return TRUE;
        // Built once and shared. Under XOR its white pixels flip the destination and its zero
        // pixels leave it alone.
        static const Surface checker = [] {
            Surface s;
            s.resize(2, 2);
            s.pixels = {0xFFFFFF, 0, 0, 0xFFFFFF};
            return s;
        }();
        Pattern dots;
        dots.tile = &checker;
        // Tied to the rectangle's corner, so a second call with the same rectangle flips exactly
        // the same pixels.
        dots.origin = POINT{r.left, r.top};
        const Region frame = Region(r).combined(Region(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}),
                                                Region::Op::Diff);
        // Filling the frame as one region matters here: four separate strips would flip shared
        // corner pixels twice and so leave them unchanged.
        canvas.fill(frame, dots, kPatInvert);
        return TRUE;
    });
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    // Corners may come in any order, because normalised sorts them first.
    return drawShape(hdc, normalised(left, top, right, bottom), rectangleShape, 0, 0);
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return drawShape(hdc, normalised(left, top, right, bottom), ellipseShape, 0, 0);
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    return drawShape(hdc, normalised(left, top, right, bottom), roundShape, ellipseWidth, ellipseHeight);
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    // Stored in logical coordinates and converted only when a line is drawn, so a later change of
    // viewport shifts the starting point.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    if (!dc || !position) return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        drawLine(canvas, canvas.dc().state.position, POINT{x, y});
        // Moves even when nothing was painted, for instance with a null pen or a line wholly off
        // the surface.
        canvas.dc().state.position = POINT{x, y};
        return TRUE;
    });
}

BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        if (!points || count < 2) return FALSE;
        // Each segment leaves out its end, which the next one paints as its start, so joints are
        // not painted twice by a thin pen. The last point stays unpainted, dashes restart per
        // segment, and the current position is neither used nor moved.
        for (int i = 1; i < count; ++i) drawLine(canvas, points[i - 1], points[i]);
        return TRUE;
    });
}

BOOL WINAPI FillRgn(HDC hdc, HRGN region, HBRUSH brush) { return fillRegion(hdc, region, brush, kPatCopy); }

BOOL WINAPI PaintRgn(HDC hdc, HRGN region) {
    // Keeps the DC and its brush in place between this lookup and the fill, which takes the same
    // lock again.
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    return dc ? fillRegion(hdc, region, dc->state.brush, kPatCopy) : FALSE;
}

BOOL WINAPI InvertRgn(HDC hdc, HRGN region) { return fillRegion(hdc, region, nullptr, kDstInvert); }

BOOL WINAPI FrameRgn(HDC hdc, HRGN handle, HBRUSH brushHandle, int width, int height) {
    return withCanvas(hdc, [&](Canvas& canvas) -> BOOL {
        RegionObject* region = findRegion(handle);
        Pattern brush;
        if (!region || width < 1 || height < 1 || !canvas.brushPattern(brushHandle, brush)) return FALSE;
        const Region area = onSurface(canvas, region->region);
        // What erosion removes is the frame: a 10 x 10 region with width 2 and height 1 erodes to
        // (2,1,8,9), and the rest is painted.
        canvas.fill(area.combined(eroded(area, width, height), Region::Op::Diff), brush, kPatCopy);
        return TRUE;
    });
}

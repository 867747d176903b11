// Device contexts: creation, saved states, attributes, viewport and clipping.
#include <algorithm>

#include "gdi/canvas.h"

using namespace platform;
using namespace platform::gdi;

namespace platform::gdi {

// Creates and destroys DCs and implements the calls that save, restore and change their state.
// Simple attributes are fields of DcState, read and exchanged under the GDI lock through withDc.
// Selected objects go through replaceState instead, which keeps selections acquired and released
// in step with the handles. Clip calls store an optional region in device coordinates, where no
// region means unclipped and an empty region means nothing is drawn; when they need a starting
// area, they open a Canvas to measure it.
HDC createDc(DcKind kind, HWND hwnd) {
    auto dc = std::make_unique<DcObject>();
    dc->dcKind = kind;
    dc->hwnd = hwnd;
    DcObject* raw = dc.get();
    const HDC handle = addAs<HDC>(std::move(dc));
    // Has to be set before replaceState, which writes dc.handle into a selected bitmap that is not
    // stock.
    raw->handle = handle;
    DcState initial;
    initial.brush = stockObject(WHITE_BRUSH);
    initial.pen = stockObject(BLACK_PEN);
    initial.font = stockObject(SYSTEM_FONT);
    initial.palette = stockObject(DEFAULT_PALETTE);
    if (kind == DcKind::Memory) initial.bitmap = defaultBitmap();
    replaceState(*raw, initial);
    return handle;
}

void destroyDc(HDC hdc) {
    DcObject* dc = findDc(hdc);
    if (!dc) return;
    // Swapping in an empty state releases the selected objects; erasing the DC first would leave
    // no state to release them from.
    replaceState(*dc, DcState{});
    eraseObject(hdc);
}

void replaceState(DcObject& dc, const DcState& next) {
    // Copied before the overwrite, because the old handles are still needed for the comparison and
    // release below.
    DcState previous = dc.state;
    dc.state = next;
    HGDIOBJ DcState::* const slots[] = {&DcState::bitmap, &DcState::brush, &DcState::pen, &DcState::font,
                                        &DcState::palette};
    for (auto slot : slots) {
        // An unchanged handle is neither acquired nor released, so its selection carries over
        // untouched.
        if (previous.*slot == next.*slot) continue;
        acquireSelection(next.*slot);
        // A stock bitmap records no owner, since the default one is selected into many memory DCs
        // at once.
        if (BitmapObject* bitmap = findBitmap(next.*slot); bitmap && !bitmap->stock) bitmap->selectedInto = dc.handle;
        releaseSelection(previous.*slot);
    }
}

int complexity(const Region& region) {
    if (region.empty()) return NULLREGION;
    return region.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace platform::gdi

namespace {

// The DC's drawable area in DC device coordinates, for clip operations that
// start from "everything".
Region deviceArea(HDC hdc) {
    Canvas canvas;
    if (!canvas.open(hdc)) return Region();
    const POINT o = canvas.dcOrigin();
    // The surface's corner expressed from the DC's origin: with origin (4,23) and a 200 x 100
    // surface the area is (-4,-23,196,77).
    return Region(RECT{-o.x, -o.y, canvas.surface().width - o.x, canvas.surface().height - o.y});
}

int setClip(DcObject& dc, std::optional<Region> clip) {
    dc.state.clip = std::move(clip);
    // An unclipped DC is reported as a simple region, though no region is stored.
    return dc.state.clip ? complexity(*dc.state.clip) : SIMPLEREGION;
}

// Runs f on the DC with the lock held, or returns failure for an unknown handle. T comes from the
// failure value, so f's result must convert to that type.
template <class T, class F>
T withDc(HDC hdc, T failure, F f) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    return dc ? f(*dc) : failure;
}

template <class T>
T exchange(T& field, T value) {
    T previous = field;
    field = value;
    return previous;
}

// Adds only the viewport origin, giving the device coordinates in which the clip is kept. The DC's
// place on its surface is added later, in Canvas::open.
RECT logicalRect(const DcObject& dc, int left, int top, int right, int bottom) {
    const POINT v = dc.state.viewportOrigin;
    return RECT{left + v.x, top + v.y, right + v.x, bottom + v.y};
}

}  // namespace

HDC WINAPI CreateCompatibleDC(HDC) {
    Guard guard(gdiLock());
    // The reference DC is ignored: each new memory DC starts with the default bitmap.
    return createDc(DcKind::Memory, nullptr);
}

BOOL WINAPI DeleteDC(HDC hdc) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    // Only memory DCs can be deleted here; screen and window DCs are refused.
    if (!dc || dc->dcKind != DcKind::Memory) return FALSE;
    destroyDc(hdc);
    return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
    return withDc(hdc, 0, [](DcObject& dc) {
        // Saves handles without acquiring them, so a saved object may be deleted meanwhile.
        // RestoreDC checks for that.
        dc.saved.push_back(dc.state);
        return static_cast<int>(dc.saved.size());
    });
}

BOOL WINAPI RestoreDC(HDC hdc, int savedDc) {
    return withDc(hdc, FALSE, [&](DcObject& dc) -> BOOL {
        const int count = static_cast<int>(dc.saved.size());
        // Negative values count back from the latest save: with three saved, -1 gives level 3 and
        // -3 gives level 1. Zero and -4 fall outside 1 to 3 and are refused.
        const int level = savedDc < 0 ? count + savedDc + 1 : savedDc;
        if (level < 1 || level > count) return FALSE;
        DcState restored = dc.saved[static_cast<size_t>(level - 1)];
        // Drops the restored level and those above it: restoring level 2 of 3 leaves one. The
        // state is copied out first because this destroys it.
        dc.saved.resize(static_cast<size_t>(level - 1));
        // Objects deleted since the save fall back to the stock ones.
        if (!findObject(restored.brush)) restored.brush = stockObject(WHITE_BRUSH);
        if (!findObject(restored.pen)) restored.pen = stockObject(BLACK_PEN);
        if (!findObject(restored.font)) restored.font = stockObject(SYSTEM_FONT);
        if (!findObject(restored.palette)) restored.palette = stockObject(DEFAULT_PALETTE);
        // Other kinds of DC draw on a window or the screen and need no bitmap.
        if (dc.dcKind == DcKind::Memory && !findObject(restored.bitmap)) restored.bitmap = defaultBitmap();
        replaceState(dc, restored);
        return TRUE;
    });
}

int WINAPI GetDeviceCaps(HDC, int index) {
    switch (index) {
    case HORZRES: return screenOverlay().width;
    case VERTRES: return screenOverlay().height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return withDc(hdc, FALSE, [&](DcObject& dc) {
        if (previous) *previous = dc.state.viewportOrigin;
        dc.state.viewportOrigin = POINT{x, y};
        return TRUE;
    });
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    return withDc(hdc, FALSE, [&](DcObject& dc) {
        if (origin) *origin = dc.state.viewportOrigin;
        return TRUE;
    });
}

BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    // Held over both calls so that no other thread moves the origin between reading and writing
    // it. Both lock again, so the lock must allow re-entry by its owner.
    Guard guard(gdiLock());
    POINT origin{};
    return GetViewportOrgEx(hdc, &origin) && SetViewportOrgEx(hdc, origin.x + dx, origin.y + dy, previous);
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return withDc(hdc, FALSE, [&](DcObject& dc) {
        if (previous) *previous = dc.state.brushOrigin;
        dc.state.brushOrigin = POINT{x, y};
        return TRUE;
    });
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    // Refusing unknown modes keeps them out of the state, and leaves 0 to mean failure alone.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return withDc(hdc, 0, [&](DcObject& dc) { return exchange(dc.state.bkMode, mode); });
}
int WINAPI GetBkMode(HDC hdc) {
    return withDc(hdc, 0, [](DcObject& dc) { return dc.state.bkMode; });
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    // The colour is stored as passed, flag byte included; devicePixel masks it when drawing.
    // Failure is CLR_INVALID because 0 is black.
    return withDc(hdc, CLR_INVALID, [&](DcObject& dc) { return exchange(dc.state.bkColor, color); });
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    return withDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.state.bkColor; });
}
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    return withDc(hdc, CLR_INVALID, [&](DcObject& dc) { return exchange(dc.state.textColor, color); });
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    return withDc(hdc, CLR_INVALID, [](DcObject& dc) { return dc.state.textColor; });
}
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
    // Kept even while another brush is selected; it shows only when drawing with the stock
    // DC_BRUSH.
    return withDc(hdc, CLR_INVALID, [&](DcObject& dc) { return exchange(dc.state.dcBrushColor, color); });
}
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
    return withDc(hdc, CLR_INVALID, [&](DcObject& dc) { return exchange(dc.state.dcPenColor, color); });
}
int WINAPI SetROP2(HDC hdc, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return withDc(hdc, 0, [&](DcObject& dc) { return exchange(dc.state.rop2, mode); });
}
int WINAPI GetROP2(HDC hdc) {
    return withDc(hdc, 0, [](DcObject& dc) { return dc.state.rop2; });
}
int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return withDc(hdc, 0, [&](DcObject& dc) { return exchange(dc.state.stretchMode, mode); });
}
int WINAPI GetStretchBltMode(HDC hdc) {
    return withDc(hdc, 0, [](DcObject& dc) { return dc.state.stretchMode; });
}
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    // Zero is a valid alignment, left and top, so failure needs GDI_ERROR.
    return withDc(hdc, static_cast<UINT>(GDI_ERROR), [&](DcObject& dc) { return exchange(dc.state.textAlign, align); });
}
UINT WINAPI GetTextAlign(HDC hdc) {
    return withDc(hdc, static_cast<UINT>(GDI_ERROR), [](DcObject& dc) { return dc.state.textAlign; });
}

int WINAPI SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN handle, int mode) {
    return withDc(hdc, ERROR, [&](DcObject& dc) -> int {
        RegionObject* region = findRegion(handle);
        // Copying with no region found removes the clip, instead of setting an empty one.
        if (mode == RGN_COPY) return setClip(dc, region ? std::optional<Region>(region->region) : std::nullopt);
        if (!region) return ERROR;
        // Ordered like the constants RGN_AND (1) to RGN_DIFF (4), so RGN_DIFF reads index 3. The
        // range check below must precede the lookup.
        static const Region::Op ops[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
        if (mode < RGN_AND || mode > RGN_DIFF) return ERROR;
        const Region current = dc.state.clip ? *dc.state.clip : deviceArea(hdc);
        return setClip(dc, current.combined(region->region, ops[mode - RGN_AND]));
    });
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return withDc(hdc, ERROR, [&](DcObject& dc) {
        const Region area(logicalRect(dc, left, top, right, bottom));
        const Region current = dc.state.clip ? *dc.state.clip : deviceArea(hdc);
        // An empty or reversed rectangle clips everything away. It must store an empty region,
        // since storing none would lift the clip.
        return setClip(dc, left < right && top < bottom ? current.combined(area, Region::Op::And) : Region());
    });
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return withDc(hdc, ERROR, [&](DcObject& dc) {
        const Region current = dc.state.clip ? *dc.state.clip : deviceArea(hdc);
        // Nothing is excluded, but an unclipped DC still ends up with its whole area as an
        // explicit clip.
        if (left >= right || top >= bottom) return setClip(dc, current);
        return setClip(dc, current.combined(Region(logicalRect(dc, left, top, right, bottom)), Region::Op::Diff));
    });
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!rect || !canvas.open(hdc)) return ERROR;
    Region visible;
    // Uses the canvas's clip, which also includes the surface bounds and the window's own limits,
    // not just the region set by the caller.
    for (const RECT& r : canvas.clip()) visible = visible.combined(Region(r), Region::Op::Or);
    *rect = visible.empty() ? RECT{0, 0, 0, 0} : visible.bounds();
    if (!visible.empty()) {
        // Back to logical coordinates: a left edge at 14 on the surface with origin 4 is returned
        // as 10.
        const POINT o = canvas.origin();
        *rect = RECT{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
    }
    return complexity(visible);
}

int WINAPI GetClipRgn(HDC hdc, HRGN handle) {
    return withDc(hdc, -1, [&](DcObject& dc) {
        RegionObject* region = findRegion(handle);
        if (!region) return -1;
        // Reports only the clip set through these calls, in device coordinates. Without one, the
        // caller's region is left as it was.
        if (!dc.state.clip) return 0;
        region->region = *dc.state.clip;
        return 1;
    });
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!canvas.open(hdc)) return FALSE;
    const POINT p = canvas.toSurface(x, y);
    return canvas.visible(p.x, p.y);
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!rect || !canvas.open(hdc)) return FALSE;
    const RECT r = canvas.toSurface(*rect);
    // One overlapping pixel is enough; the rectangle need not be wholly visible.
    return std::any_of(canvas.clip().begin(), canvas.clip().end(),
                       [&](const RECT& c) { return !isEmpty(intersect(c, r)); });
}

// Window painting: client, window, paint and screen DCs over each window's
// surface, update regions, window regions and the default background erase.
#include "gdi/canvas.h"
#include "internal/gdi_paint.h"
#include "internal/window_paint.h"
#include "winuser.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Creates and destroys DCs for windows and carries each window's update area into drawing.
// BeginPaint takes the update region and stores it as the DC's systemClip; windowTarget later
// intersects it with the surface, the window's shape and the client area to get the clip. The
// region calls copy between handles and Region values under the GDI lock, and call the window
// layer outside that scope.
constexpr RECT kEverything{-0x4000000, -0x4000000, 0x4000000, 0x4000000};

Region regionOrEverything(HRGN handle) {
    RegionObject* region = findRegion(handle);
    return region ? region->region : Region(kEverything);
}

// A null window gives a screen DC, but a handle that is not a window gives null.
HDC windowDc(HWND hwnd, DcKind kind) {
    if (!hwnd) {
        Guard guard(gdiLock());
        return createDc(DcKind::Screen, nullptr);
    }
    if (!window::isWindow(hwnd)) return nullptr;
    Guard guard(gdiLock());
    return createDc(kind, hwnd);
}

}  // namespace

namespace platform::gdi {

bool windowTarget(const DcObject& dc, Surface*& surface, POINT& dcOrigin, std::optional<Region>& clip) {
    surface = window::surface(dc.hwnd);
    if (!surface) return false;
    // Everything here is in surface coordinates; the shape is combined without an offset, so it
    // counts from the same corner.
    Region visible(RECT{0, 0, surface->width, surface->height});
    if (const std::optional<Region> shape = window::shape(dc.hwnd)) visible = visible.combined(*shape, Region::Op::And);
    // A window DC skips this block: dcOrigin keeps the caller's value, and neither the client area
    // nor systemClip limits it.
    if (dc.dcKind != DcKind::Window) {
        dcOrigin = window::clientOrigin(dc.hwnd);
        RECT client{};
        GetClientRect(dc.hwnd, &client);
        Region area(RECT{dcOrigin.x, dcOrigin.y, dcOrigin.x + client.right, dcOrigin.y + client.bottom});
        if (dc.systemClip) {
            // systemClip is in client coordinates, so a copy is shifted; shifting the stored
            // region would move it again on the next call. With the client origin at (4, 24), an
            // update starting at (0, 0) lands at (4, 24).
            Region update = *dc.systemClip;
            update.offset(dcOrigin.x, dcOrigin.y);
            area = area.combined(update, Region::Op::And);
        }
        visible = visible.combined(area, Region::Op::And);
    }
    clip = std::move(visible);
    return true;
}

LRESULT eraseBackground(HWND hwnd, HDC hdc) {
    const auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
    // Zero reports that nothing was erased; BeginPaint turns such an answer to WM_ERASEBKGND into
    // fErase.
    if (!brush) return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
    return 1;
}

}  // namespace platform::gdi

HDC WINAPI GetDC(HWND hwnd) { return windowDc(hwnd, DcKind::Client); }
HDC WINAPI GetWindowDC(HWND hwnd) { return windowDc(hwnd, DcKind::Window); }

int WINAPI ReleaseDC(HWND, HDC hdc) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    // Memory DCs are refused, as they don't come from GetDC or GetWindowDC. The window argument
    // plays no part.
    if (!dc || dc->dcKind == DcKind::Memory) return 0;
    destroyDc(hdc);
    return 1;
}

HWND WINAPI WindowFromDC(HDC hdc) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    return dc ? dc->hwnd : nullptr;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    if (!paint || !window::isWindow(hwnd)) return nullptr;
    bool erase = false;
    Region update = window::takeUpdateRegion(hwnd, &erase);
    HDC hdc = nullptr;
    {
        // The lock ends with this block, before SendMessage runs the window procedure, which may
        // do work of its own.
        Guard guard(gdiLock());
        hdc = createDc(DcKind::Paint, hwnd);
        // Set before the erase message is sent, so erasing touches just the update area. An empty
        // region is stored too and clips all drawing away.
        findDc(hdc)->systemClip = update;
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = hdc;
    paint->rcPaint = update.empty() ? RECT{0, 0, 0, 0} : update.bounds();
    // fErase tells the window to erase itself: the background message left it undone.
    if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
    return hdc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    Guard guard(gdiLock());
    DcObject* dc = findDc(paint->hdc);
    // Only DCs made by BeginPaint end here; others stay alive and the call fails.
    if (!dc || dc->dcKind != DcKind::Paint) return FALSE;
    destroyDc(paint->hdc);
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!window::isWindow(hwnd)) return FALSE;
    Region area;
    {
        Guard guard(gdiLock());
        area = regionOrEverything(region);
    }
    window::invalidate(hwnd, area, erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRgn(HWND hwnd, HRGN region) {
    if (!window::isWindow(hwnd)) return FALSE;
    Region area;
    {
        Guard guard(gdiLock());
        area = regionOrEverything(region);
    }
    window::validate(hwnd, area);
    return TRUE;
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN handle, BOOL) {
    if (!window::isWindow(hwnd)) return ERROR;
    const Region update = window::updateRegion(hwnd);
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    // The handle must already name a region, whose contents are replaced.
    if (!region) return ERROR;
    region->region = update;
    return complexity(update);
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* update, HRGN region, UINT flags) {
    // A null window stands for all top-level windows, each handled by its own call.
    if (!hwnd) {
        for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT))
            RedrawWindow(top, update, region, flags);
        return TRUE;
    }
    if (!window::isWindow(hwnd)) return FALSE;
    Region area;
    {
        Guard guard(gdiLock());
        // The rectangle wins when both it and a region are given.
        area = update ? Region(*update) : regionOrEverything(region);
    }
    if (flags & RDW_INVALIDATE) window::invalidate(hwnd, area, (flags & RDW_ERASE) != 0);
    // Runs after invalidation, so with both flags set the area ends up validated.
    if (flags & RDW_VALIDATE) window::validate(hwnd, area);
    // Children get null areas and so are handled whole, whatever part of the parent was named.
    // RDW_UPDATENOW is withheld from them.
    if (flags & RDW_ALLCHILDREN)
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            RedrawWindow(child, nullptr, nullptr, flags & ~RDW_UPDATENOW);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
    return TRUE;
}

// The window keeps a copy and the handle is freed: the region belongs to the system now.
int WINAPI SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    if (!window::isWindow(hwnd)) return 0;
    // Stays unset for a null or unknown handle, which removes the window's shape.
    std::optional<Region> shape;
    {
        Guard guard(gdiLock());
        if (RegionObject* object = findRegion(region)) {
            // The copy must be made before DeleteObject frees the region.
            shape = object->region;
            DeleteObject(region);
        }
    }
    window::setShape(hwnd, std::move(shape), redraw != FALSE);
    return 1;
}

int WINAPI GetWindowRgn(HWND hwnd, HRGN handle) {
    if (!window::isWindow(hwnd)) return ERROR;
    const std::optional<Region> shape = window::shape(hwnd);
    Guard guard(gdiLock());
    RegionObject* region = findRegion(handle);
    // A window without a shape gives ERROR and leaves the caller's region as it was.
    if (!region || !shape) return ERROR;
    region->region = *shape;
    return complexity(*shape);
}

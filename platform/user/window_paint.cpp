// Each window's surface, update region and shape (the contract GDI paints
// through), and InvalidateRect, ValidateRect, UpdateWindow, GetUpdateRect.
#include "internal/window_paint.h"

#include "user_state.h"

namespace platform::window {

using namespace platform::user;

namespace {

// Treats the desktop like an unknown handle, so the functions below neither paint nor invalidate
// it. Call with the state locked.
Window* windowOf(State& s, HWND hwnd) {
    Window* w = lookup(s, hwnd);
    return w == &s.desktop ? nullptr : w;
}

Region clientArea(const Window& w) { return Region(RECT{0, 0, clientWidth(w), clientHeight(w)}); }

}  // namespace

bool isWindow(HWND hwnd) { return IsWindow(hwnd); }

// The pointer is used after the lock is released and points into the window, so it must not be
// kept beyond the window's life.
Surface* surface(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    return w ? &w->surface : nullptr;
}

POINT clientOrigin(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    if (!w) return POINT{0, 0};
    const RECT insets = clientInsets(*w);
    // The surface is sized to the whole window, frame included, so this is the offset from client
    // to surface coordinates.
    return POINT{insets.left, insets.top};
}

void invalidate(HWND hwnd, const Region& area, bool erase) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    if (!w) return;
    // Clipped to the client area: in a 200 by 100 client, the rectangle 150,50,300,80 adds
    // 150,50,200,80. An area wholly outside adds nothing and wakes no queue.
    const Region added = area.combined(clientArea(*w), Region::Op::And);
    if (added.empty()) return;
    w->update = w->update.combined(added, Region::Op::Or);
    // A request without erase leaves an erase that is already pending in place.
    if (erase) w->erase = true;
    wakeQueue(*w->queue, QS_PAINT);
}

void validate(HWND hwnd, const Region& area) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    if (!w) return;
    w->update = w->update.combined(area, Region::Op::Diff);
    // With nothing left to paint, a pending erase would otherwise carry over to the next
    // invalidation.
    if (w->update.empty()) w->erase = false;
}

Region updateRegion(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    return w ? w->update : Region();
}

// Reads and clears under one lock, so an invalidation from another thread lands either in the
// region taken or in the next one. The erase flag is reported before it is reset.
Region takeUpdateRegion(HWND hwnd, bool* erase) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    if (erase) *erase = w && w->erase;
    if (!w) return Region();
    Region taken = std::move(w->update);
    // A moved-from region has no promised content, so it is set to empty explicitly.
    w->update = Region();
    w->erase = false;
    return taken;
}

std::optional<Region> shape(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = windowOf(s, hwnd);
    return w ? w->shape : std::nullopt;
}

void setShape(HWND hwnd, std::optional<Region> newShape, bool redraw) {
    {
        State& s = state();
        Lock lock(s.mutex);
        Window* w = windowOf(s, hwnd);
        if (!w) return;
        w->shape = std::move(newShape);
    }
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace platform::window

using namespace platform::user;

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND top : topLevelWindows()) InvalidateRect(top, nullptr, erase);
        return TRUE;
    }
    if (!IsWindow(hwnd)) return FALSE;
    // Large enough to cover a client area of any practical size; invalidate clips it.
    const RECT all{-0x4000000, -0x4000000, 0x4000000, 0x4000000};
    platform::window::invalidate(hwnd, platform::Region(rect ? *rect : all), erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    if (!IsWindow(hwnd)) return FALSE;
    const RECT all{-0x4000000, -0x4000000, 0x4000000, 0x4000000};
    platform::window::validate(hwnd, platform::Region(rect ? *rect : all));
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    // Sends WM_PAINT directly instead of waiting for the message loop. A hidden window keeps its
    // update region for later.
    if (IsWindowVisible(hwnd) && !platform::window::updateRegion(hwnd).empty()) send(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    if (!IsWindow(hwnd)) return FALSE;
    // Works on a copy: asking does not validate anything. The result is the bounding box, which
    // may be larger than the region itself.
    const platform::Region update = platform::window::updateRegion(hwnd);
    if (rect) *rect = update.empty() ? RECT{0, 0, 0, 0} : update.bounds();
    return !update.empty();
}

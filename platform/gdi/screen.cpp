// The screen as tests see it: visible windows composed by z-order, each
// clipped to its parent's client area and its window region, with the screen
// DC's drawing (rubber bands) XORed on top.
#include <algorithm>

#include "gdi/canvas.h"
#include "internal/window_paint.h"
#include "winuser.h"

namespace platform::gdi {

// Draws hwnd and its children; `limit` is the screen area the window may
// cover, and the target's (0,0) lies at `targetOrigin` on the screen.
void composeWindow(Surface& target, POINT targetOrigin, HWND hwnd, const Region& limit) {
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const Surface* surface = window::surface(hwnd);
    if (!surface) return;
    Region visible = limit.combined(Region(RECT{rect.left, rect.top, rect.left + surface->width,
                                                rect.top + surface->height}),
                                    Region::Op::And);
    if (std::optional<Region> shape = window::shape(hwnd)) {
        shape->offset(rect.left, rect.top);
        visible = visible.combined(*shape, Region::Op::And);
    }
    visible = visible.combined(Region(RECT{targetOrigin.x, targetOrigin.y, targetOrigin.x + target.width,
                                           targetOrigin.y + target.height}),
                               Region::Op::And);
    for (const RECT& r : visible.rects())
        for (int y = r.top; y < r.bottom; ++y)
            std::copy_n(surface->row(y - rect.top) + (r.left - rect.left), r.right - r.left,
                        target.row(y - targetOrigin.y) + (r.left - targetOrigin.x));
    RECT client{};
    GetClientRect(hwnd, &client);
    const POINT origin = window::clientOrigin(hwnd);
    const Region clientArea = visible.combined(
        Region(RECT{rect.left + origin.x, rect.top + origin.y, rect.left + origin.x + client.right,
                    rect.top + origin.y + client.bottom}),
        Region::Op::And);
    if (clientArea.empty()) return;
    std::vector<HWND> children;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it) composeWindow(target, targetOrigin, *it, clientArea);
}

Surface& screenOverlay() {
    static Surface overlay;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (overlay.width != width || overlay.height != height) overlay.resize(width, height);
    return overlay;
}

Surface composeScreen() {
    // Windows paint their surfaces on their own threads under the GDI lock;
    // the picture is read under it too.
    Guard guard(gdiLock());
    Surface screen;
    screen.resize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), toPixel(GetSysColor(COLOR_DESKTOP)));
    std::vector<HWND> tops;
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) tops.push_back(top);
    const Region everything(RECT{0, 0, screen.width, screen.height});
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) composeWindow(screen, POINT{0, 0}, *it, everything);
    const Surface& overlay = screenOverlay();
    for (int y = 0; y < std::min(screen.height, overlay.height); ++y)
        for (int x = 0; x < std::min(screen.width, overlay.width); ++x) screen.row(y)[x] ^= overlay.row(y)[x];
    return screen;
}

}  // namespace platform::gdi

// What the window manager (user/) offers the painting code (gdi/): each
// window's pixel surface, its update region and its shape. Coordinates are
// the window's own (0,0 at the window's top-left, non-client area included)
// unless a name says client.
#pragma once

#include <optional>

#include "internal/region.h"
#include "internal/surface.h"
#include "windef.h"

namespace platform::window {

bool isWindow(HWND hwnd);

// The surface the window paints into, sized to its window rectangle; null for
// a window that does not exist.
Surface* surface(HWND hwnd);

// The client area's top-left corner within the window's surface.
POINT clientOrigin(HWND hwnd);

// Adds to or removes from the client update region (client coordinates).
void invalidate(HWND hwnd, const Region& area, bool erase);
void validate(HWND hwnd, const Region& area);

// The client update region, and whether it asked for an erase; taking it
// leaves the window valid (BeginPaint).
Region updateRegion(HWND hwnd);
Region takeUpdateRegion(HWND hwnd, bool* erase);

// The window region set with SetWindowRgn (window coordinates): it clips
// painting and hit testing. No value means the whole window rectangle.
std::optional<Region> shape(HWND hwnd);
void setShape(HWND hwnd, std::optional<Region> shape, bool redraw);

}  // namespace platform::window

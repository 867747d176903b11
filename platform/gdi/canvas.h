// A DC opened for drawing: its target surface, the mapping from logical to
// surface coordinates and the clip as surface rectangles; with the pixel
// loops that every drawing call shares (raster operations, brushes).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "gdi/gdi_object.h"

namespace platform::gdi {

// Coordinates are kept within 27 bits, as Win32 does, so that sums of
// untrusted coordinates and extents cannot overflow.
constexpr int kCoordinateLimit = 1 << 26;
inline int clampCoordinate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// A pixel source for the pattern operand: a solid colour or a tiled pattern.
struct Pattern {
    uint32_t solid = 0;
    const Surface* tile = nullptr;
    POINT origin{};  // surface coordinates where the tile's (0,0) lies
    bool monochrome = false;
    uint32_t foreground = 0, background = 0;  // monochrome tiles: black -> foreground

    uint32_t at(int x, int y) const;
};

class Canvas {
public:
    // Opens hdc for drawing; false for a bad handle or a DC with no surface.
    bool open(HDC hdc);
    ~Canvas();
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    DcObject& dc() const { return *m_dc; }
    Surface& surface() const { return *m_surface; }
    bool monochrome() const { return m_monochrome; }
    const std::vector<RECT>& clip() const { return m_clip; }
    POINT origin() const { return m_origin; }  // logical (0,0) in surface coordinates
    POINT dcOrigin() const { return m_dcOrigin; }

    RECT toSurface(const RECT& logical) const;
    POINT toSurface(int x, int y) const {
        return POINT{clampCoordinate(int64_t{x} + m_origin.x), clampCoordinate(int64_t{y} + m_origin.y)};
    }
    // A DC-device-coordinate region moved to surface coordinates.
    Region deviceToSurface(const Region& region) const;
    bool visible(int x, int y) const;  // surface coordinates

    // Calls span(y, left, right) for every clipped span of a surface
    // rectangle, which it counts as written (a window's damage).
    void forEachSpan(const RECT& area, const std::function<void(int, int, int)>& span);

    // dst = rop3(pattern, dst) over a surface rectangle or region (surface coordinates).
    void fill(const RECT& area, const Pattern& pattern, uint8_t rop3);
    void fill(const Region& area, const Pattern& pattern, uint8_t rop3);

    // The DC's brush (or another) as a pattern; false for a null brush.
    bool brushPattern(HGDIOBJ brush, Pattern& pattern) const;
    // Maps a colour for this surface (monochrome surfaces hold black or white).
    uint32_t devicePixel(COLORREF color) const;
    // The DC's ROP2 mode as a three-operand code over pattern and destination.
    uint8_t rop2Code() const;

    void markWritten() { m_written = true; }
    // A rectangle written without forEachSpan (surface coordinates, clipped).
    void markWritten(const RECT& area);

private:
    DcObject* m_dc = nullptr;
    Surface* m_surface = nullptr;
    BitmapObject* m_bitmap = nullptr;
    bool m_monochrome = false;
    bool m_written = false;
    RECT m_damage{};  // the bounds of what was written, surface coordinates
    POINT m_origin{};
    POINT m_dcOrigin{};
    std::vector<RECT> m_clip;
};

// Raster operation over pattern, source and destination (the code's byte).
uint32_t rop3(uint8_t code, uint32_t pattern, uint32_t source, uint32_t dest);
inline uint8_t ropCode(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }
bool ropUsesSource(uint8_t code);
bool ropUsesPattern(uint8_t code);

RECT intersect(const RECT& a, const RECT& b);

inline bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The screen DC's surface, sized to the screen; composed over the windows by XOR.
Surface& screenOverlay();
// The screen as tests see it (testapi/gdi.h).
Surface composeScreen();
// Draws a window and its children as the screen shows them, within `limit`
// (screen coordinates), into a target whose (0,0) lies at targetOrigin.
void composeWindow(Surface& target, POINT targetOrigin, HWND hwnd, const Region& limit);

// A window DC's surface, the DC's origin in it and the window's part of the
// clip (client area, update region, window region); false for a dead window.
bool windowTarget(const DcObject& dc, Surface*& surface, POINT& dcOrigin, std::optional<Region>& clip);

}  // namespace platform::gdi

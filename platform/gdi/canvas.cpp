// Opening DCs for drawing, clipping, and the raster-operation pixel loops.
#include "gdi/canvas.h"

#include <algorithm>

#include "internal/display.h"

namespace platform::gdi {

namespace {
// Resolves a DC to a surface, an origin and a list of clip rectangles, then runs the pixel loops
// inside them. open must succeed before the drawing methods are used, since they work on the DC
// and surface it sets. Fills pass through forEachSpan, which records the damage and hands out
// clipped rows, and rop3 combines pattern and destination per pixel. The destructor finishes the
// job by pushing a bitmap's pixels back or reporting the damage to the display.
constexpr uint32_t kWhite = 0xFFFFFF;

int wrap(int value, int size) {
    // The remainder takes the sign of value, so negatives are moved up by one size: wrap(-3, 8)
    // gets -3 and returns 5. size must not be zero, which Pattern::at checks first.
    const int r = value % size;
    return r < 0 ? r + size : r;
}
}  // namespace

uint32_t Pattern::at(int x, int y) const {
    if (!tile || tile->width == 0 || tile->height == 0) return solid;
    const uint32_t pixel = tile->row(wrap(y - origin.y, tile->height))[wrap(x - origin.x, tile->width)];
    if (!monochrome) return pixel;
    // Only a pixel of exactly 0 counts as black; any other value takes the background colour.
    return pixel == 0 ? foreground : background;
}

// Rectangles that do not meet give reversed edges, such as left 10 and right 5, so callers test
// the result with isEmpty.
RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool Canvas::open(HDC hdc) {
    m_dc = findDc(hdc);
    if (!m_dc) return false;
    std::optional<Region> systemClip;
    switch (m_dc->dcKind) {
    case DcKind::Memory:
        m_bitmap = findBitmap(m_dc->state.bitmap);
        if (!m_bitmap) return false;
        // Brings the bitmap's bits into the surface before drawing; pushBits in the destructor is
        // the other half.
        m_bitmap->pullBits();
        m_surface = &m_bitmap->surface;
        m_monochrome = m_bitmap->bitsPerPixel == 1;
        break;
    case DcKind::Screen:
        m_surface = &screenOverlay();
        break;
    case DcKind::Client:
    case DcKind::Window:
    case DcKind::Paint:
        if (!windowTarget(*m_dc, m_surface, m_dcOrigin, systemClip)) return false;
        break;
    }
    // Two origins are kept: m_origin includes the viewport and maps logical coordinates,
    // m_dcOrigin leaves it out and maps device coordinates. Clip regions use the second, so moving
    // the viewport does not move an existing clip.
    m_origin = POINT{m_dcOrigin.x + m_dc->state.viewportOrigin.x, m_dcOrigin.y + m_dc->state.viewportOrigin.y};
    const RECT bounds{0, 0, m_surface->width, m_surface->height};
    if (!systemClip && !m_dc->state.clip) {
        if (!isEmpty(bounds)) m_clip.push_back(bounds);
        return true;
    }
    // Starting from the surface bounds keeps each clip rectangle inside the surface. The pixel
    // loops index rows without checking again.
    Region clip(bounds);
    if (systemClip) clip = clip.combined(*systemClip, Region::Op::And);
    if (m_dc->state.clip) clip = clip.combined(deviceToSurface(*m_dc->state.clip), Region::Op::And);
    m_clip = clip.rects();
    return true;
}

Canvas::~Canvas() {
    if (m_written && m_bitmap) m_bitmap->pushBits();
    // A window's or the screen's new pixels are for the display to show.
    if (!isEmpty(m_damage) && m_dc && m_dc->dcKind != DcKind::Memory && display::isDesktop())
        display::backend().damaged(m_dc->hwnd, m_damage);
}

void Canvas::markWritten(const RECT& area) {
    m_written = true;
    for (const RECT& c : m_clip) {
        const RECT r = intersect(area, c);
        if (isEmpty(r)) continue;
        // Damage is one bounding box: writes to (0,0,10,10) and (50,50,60,60) report (0,0,60,60).
        m_damage = isEmpty(m_damage) ? r
                                     : RECT{std::min(m_damage.left, r.left), std::min(m_damage.top, r.top),
                                            std::max(m_damage.right, r.right), std::max(m_damage.bottom, r.bottom)};
    }
}

RECT Canvas::toSurface(const RECT& r) const {
    const POINT topLeft = toSurface(r.left, r.top), bottomRight = toSurface(r.right, r.bottom);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

Region Canvas::deviceToSurface(const Region& region) const {
    Region moved = region;
    moved.offset(m_dcOrigin.x, m_dcOrigin.y);
    return moved;
}

bool Canvas::visible(int x, int y) const {
    return std::any_of(m_clip.begin(), m_clip.end(), [&](const RECT& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

void Canvas::forEachSpan(const RECT& area, const std::function<void(int, int, int)>& span) {
    markWritten(area);
    // A pixel is visited once for each clip rectangle that holds it, so inverting codes need
    // rectangles that do not overlap.
    for (const RECT& c : m_clip) {
        const RECT r = intersect(area, c);
        if (isEmpty(r)) continue;
        for (int y = r.top; y < r.bottom; ++y) span(y, r.left, r.right);
    }
}

void Canvas::fill(const RECT& area, const Pattern& pattern, uint8_t code) {
    m_written = true;
    const bool solid = !pattern.tile;
    forEachSpan(area, [&](int y, int left, int right) {
        uint32_t* row = m_surface->row(y);
        // Plain copying needs neither the old pixel nor the monochrome step, because devicePixel
        // has already reduced the colour to black or white.
        if (solid && code == 0xF0) {
            std::fill(row + left, row + right, pattern.solid);
            return;
        }
        for (int x = left; x < right; ++x) {
            uint32_t value = rop3(code, pattern.at(x, y), 0, row[x]);
            if (m_monochrome) value = value == kWhite ? kWhite : 0;
            row[x] = value;
        }
    });
}

void Canvas::fill(const Region& area, const Pattern& pattern, uint8_t code) {
    for (const RECT& r : area.rects()) fill(r, pattern, code);
}

uint32_t Canvas::devicePixel(COLORREF color) const {
    const uint32_t pixel = toPixel(color & 0xFFFFFF);
    if (!m_monochrome) return pixel;
    // Weighted brightness out of 255: pixel 0x00FF00 gives 587 * 255 / 1000 = 149 and becomes
    // white, while 0xFF0000 gives 76 and becomes black.
    const int luminance = (299 * ((pixel >> 16) & 0xFF) + 587 * ((pixel >> 8) & 0xFF) + 114 * (pixel & 0xFF)) / 1000;
    return luminance >= 128 ? kWhite : 0;
}

bool Canvas::brushPattern(HGDIOBJ handle, Pattern& pattern) const {
    BrushObject* brush = findBrush(handle);
    if (!brush || brush->style == BS_NULL) return false;
    // The stock DC brush has its colour in the DC, so it is recognised by handle before the
    // object's own colour is used.
    if (handle == stockObject(DC_BRUSH)) {
        pattern.solid = devicePixel(m_dc->state.dcBrushColor);
        return true;
    }
    if (brush->style == BS_PATTERN && brush->pattern) {
        // Points into the brush object, so the pattern must not be used after the brush is gone.
        pattern.tile = &*brush->pattern;
        pattern.origin = POINT{m_dcOrigin.x + m_dc->state.brushOrigin.x, m_dcOrigin.y + m_dc->state.brushOrigin.y};
        pattern.monochrome = brush->monochromePattern;
        pattern.foreground = devicePixel(m_dc->state.textColor);
        pattern.background = devicePixel(m_dc->state.bkColor);
        return true;
    }
    pattern.solid = devicePixel(brush->color);
    return true;
}

uint8_t Canvas::rop2Code() const {
    // The mode less one is a four-bit truth table. R2_XORPEN is 7, giving 0110: set where pattern
    // and destination differ. Copied to both source values, this becomes 0x5A.
    const int table = std::clamp(m_dc->state.rop2, 1, 16) - 1;  // bit (pattern*2 + dest)
    uint8_t code = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = (i >> 2) & 1, d = i & 1;
        if ((table >> (p * 2 + d)) & 1) code |= static_cast<uint8_t>(1 << i);
    }
    return code;
}

uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return kWhite;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x33: return ~s & kWhite;
    case 0x55: return ~d & kWhite;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x5A: return p ^ d;
    case 0xC0: return p & s;
    default: break;
    }
    // Bit i of the code is the result for pattern = bit 2, source = bit 1 and destination = bit 0
    // of i. Each set bit adds the pixels' bits that match that combination: 0x0A has bits 1 and 3,
    // which together give ~p & d.
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result & kWhite;
}

// A code ignores an operand when flipping that operand never changes the result.
bool ropUsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The two halves of the code are the results with the pattern bit set and clear: 0xCC has equal
// halves and ignores the pattern, 0x5A does not.
bool ropUsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

}  // namespace platform::gdi

// Regions as sets of pixels: non-overlapping rectangles in y-x bands, kept in
// one canonical form so that equal pixel sets compare equal. GDI's HRGN wraps
// this; windows use it for update and window regions and for hit testing.
#pragma once

#include <vector>

#include "windef.h"

namespace platform {

class Region {
public:
    enum class Op { And, Or, Xor, Diff };

    Region() = default;
    explicit Region(const RECT& rect);  // an inverted rectangle is normalised
    static Region ellipse(const RECT& bounds);
    static Region roundRect(const RECT& bounds, int ellipseWidth, int ellipseHeight);

    Region combined(const Region& other, Op op) const;
    void offset(int dx, int dy);

    bool empty() const { return m_rects.empty(); }
    bool contains(int x, int y) const;
    bool intersects(const RECT& rect) const;
    RECT bounds() const;
    const std::vector<RECT>& rects() const { return m_rects; }
    bool operator==(const Region& other) const;

private:
    struct Span {
        int left, right;
        bool operator==(const Span&) const = default;
    };
    static Region fromRows(int top, const std::vector<std::vector<Span>>& rows);
    void appendBand(int top, int bottom, const std::vector<Span>& spans);
    std::vector<Span> spansCovering(int top, int bottom, size_t& cursor) const;

    std::vector<RECT> m_rects;
};

}  // namespace platform

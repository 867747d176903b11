// Region arithmetic over y-x banded rectangles.
#include "internal/region.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Holds a set of pixels as half-open rectangles grouped in bands: rectangles of a band share top
// and bottom and run left to right, and bands run top to bottom. Shapes are built row by row
// through fromRows, and set operations strip by strip in combined; both hand their spans to
// appendBand, which merges equal neighbouring bands. Searching and comparing rely on that order. A
// rectangle given with swapped corners is put right, and one without area yields the empty region.
Region::Region(const RECT& rect) {
    RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
           std::max(rect.top, rect.bottom)};
    if (r.left < r.right && r.top < r.bottom) m_rects.push_back(r);
}

// Rows are horizontal spans of one pixel row each, starting at `top`.
Region Region::fromRows(int top, const std::vector<std::vector<Span>>& rows) {
    Region region;
    // Each row's spans must be sorted and separate, since they are stored as given. An empty row
    // leaves a gap, and equal rows in succession grow into one band.
    for (size_t i = 0; i < rows.size(); ++i) region.appendBand(top + static_cast<int>(i), top + static_cast<int>(i) + 1, rows[i]);
    return region;
}

Region Region::ellipse(const RECT& bounds) {
    const int left = std::min(bounds.left, bounds.right), right = std::max(bounds.left, bounds.right);
    const int top = std::min(bounds.top, bounds.bottom), bottom = std::max(bounds.top, bounds.bottom);
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const double cx = left + rx, cy = top + ry;
    std::vector<std::vector<Span>> rows;
    for (int y = top; y < bottom; ++y) {
        // Each row is sampled at its pixel centre. With zero height the loop never runs, so ry is
        // not zero here.
        const double dy = (y + 0.5 - cy) / ry;
        std::vector<Span> row;
        if (std::fabs(dy) < 1.0) {
            // Half the chord at this height. For bounds 0, 0, 4, 4, row 0 has dy -0.75 and dx
            // 1.32, giving columns 1 to 3 (end excluded); row 1 has dx 1.94 and gives 0 to 4.
            const double dx = rx * std::sqrt(1.0 - dy * dy);
            const int x0 = static_cast<int>(std::lround(cx - dx)), x1 = static_cast<int>(std::lround(cx + dx));
            if (x0 < x1) row.push_back({x0, x1});
        }
        rows.push_back(row);
    }
    return fromRows(top, rows);
}

Region Region::roundRect(const RECT& bounds, int ellipseWidth, int ellipseHeight) {
    const int left = std::min(bounds.left, bounds.right), right = std::max(bounds.left, bounds.right);
    const int top = std::min(bounds.top, bounds.bottom), bottom = std::max(bounds.top, bounds.bottom);
    // Turns the corner ellipse's size into radii, limited so that opposite corners can't overlap.
    const double a = std::clamp(std::abs(ellipseWidth), 0, right - left) / 2.0;
    const double b = std::clamp(std::abs(ellipseHeight), 0, bottom - top) / 2.0;
    std::vector<std::vector<Span>> rows;
    for (int y = top; y < bottom; ++y) {
        const double centre = y + 0.5;
        double inset = 0;
        double dy = 0;
        // dy runs from 0 where the straight side begins to nearly 1 at the outer edge. Rows
        // between the corners, and all rows when b is 0, keep inset 0.
        if (b > 0 && centre < top + b) dy = (top + b - centre) / b;
        else if (b > 0 && centre > bottom - b) dy = (centre - (bottom - b)) / b;
        // In a 10 by 10 box with a 4 by 4 ellipse, row 0 has dy 0.75 and inset 0.68, rounded to 1,
        // so it spans 1 to 9; row 1 rounds to 0 and spans the full width.
        if (dy > 0) inset = dy >= 1.0 ? a : a - a * std::sqrt(1.0 - dy * dy);
        const int x0 = left + static_cast<int>(std::lround(inset)), x1 = right - static_cast<int>(std::lround(inset));
        std::vector<Span> row;
        if (x0 < x1) row.push_back({x0, x1});
        rows.push_back(row);
    }
    return fromRows(top, rows);
}

// Appends a band below the current ones, merging it into the last band when
// that one touches it and has the same spans.
void Region::appendBand(int top, int bottom, const std::vector<Span>& spans) {
    if (spans.empty() || top >= bottom) return;
    // Only a band that ends exactly at `top` can grow, so a gap left by an empty row is never
    // bridged.
    if (!m_rects.empty() && m_rects.back().bottom == top) {
        const int lastTop = m_rects.back().top;
        auto first = m_rects.end();
        while (first != m_rects.begin() && (first - 1)->top == lastTop) --first;
        // Compares the span count first, which keeps the indexing below within the last band.
        bool same = static_cast<size_t>(m_rects.end() - first) == spans.size();
        for (size_t i = 0; same && i < spans.size(); ++i)
            same = first[i].left == spans[i].left && first[i].right == spans[i].right;
        if (same) {
            for (auto it = first; it != m_rects.end(); ++it) it->bottom = bottom;
            return;
        }
    }
    for (const Span& s : spans) m_rects.push_back(RECT{s.left, top, s.right, bottom});
}

// Bands come top to bottom and callers ask for rising rows, so the search
// resumes at `cursor`: a whole combine stays linear in the rectangles.
std::vector<Region::Span> Region::spansCovering(int top, int bottom, size_t& cursor) const {
    while (cursor < m_rects.size() && m_rects[cursor].bottom <= top) ++cursor;
    // The cursor stays on the first rectangle not yet passed, because several strips can fall
    // inside one band. It must start at 0 and be used with rising tops only.
    std::vector<Span> spans;
    for (size_t i = cursor; i < m_rects.size() && m_rects[i].top <= top; ++i)
        if (m_rects[i].bottom >= bottom) spans.push_back({m_rects[i].left, m_rects[i].right});
    return spans;
}

namespace {

// No operation accepts a point outside both regions, so combined needs to look only between
// existing edges.
bool inside(bool inA, bool inB, Region::Op op) {
    switch (op) {
    case Region::Op::And: return inA && inB;
    case Region::Op::Or: return inA || inB;
    case Region::Op::Xor: return inA != inB;
    case Region::Op::Diff: return inA && !inB;
    }
    return false;
}

}  // namespace

// Cuts both regions at every top and bottom, so within a strip neither changes. Joining 0, 0, 10,
// 10 with 5, 5, 15, 15 gives edges 0, 5, 10, 15 and the strips 0 to 10, 0 to 15 and 5 to 15.
Region Region::combined(const Region& other, Op op) const {
    std::vector<int> edges;
    for (const RECT& r : m_rects) edges.insert(edges.end(), {r.top, r.bottom});
    for (const RECT& r : other.m_rects) edges.insert(edges.end(), {r.top, r.bottom});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    Region result;
    // One cursor for each operand, since their rectangles end at different heights.
    size_t cursorA = 0, cursorB = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i], bottom = edges[i + 1];
        const std::vector<Span> a = spansCovering(top, bottom, cursorA), b = other.spansCovering(top, bottom, cursorB);
        std::vector<int> xs;
        for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
        for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<Span> spans;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            const int x = xs[j];
            // Testing the left end is enough: no span begins or ends between two neighbouring xs.
            const auto covers = [x](const std::vector<Span>& set) {
                return std::any_of(set.begin(), set.end(), [x](const Span& s) { return s.left <= x && x < s.right; });
            };
            if (!inside(covers(a), covers(b), op)) continue;
            // Joins touching pieces, so the same pixels give the same spans however the operands
            // were cut; appendBand's merging and operator== need that.
            if (!spans.empty() && spans.back().right == x) spans.back().right = xs[j + 1];
            else spans.push_back({x, xs[j + 1]});
        }
        result.appendBand(top, bottom, spans);
    }
    return result;
}

// One shift for all rectangles keeps their order and bands intact.
void Region::offset(int dx, int dy) {
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

bool Region::contains(int x, int y) const {
    return std::any_of(m_rects.begin(), m_rects.end(),
                       [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

// Rectangles that only share an edge don't intersect, and an empty one never does.
bool Region::intersects(const RECT& rect) const {
    return !combined(Region(rect), Op::And).empty();
}

RECT Region::bounds() const {
    if (m_rects.empty()) return RECT{0, 0, 0, 0};
    RECT box = m_rects.front();
    // The first and last bands would settle top and bottom, but left and right can come from any
    // band.
    for (const RECT& r : m_rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

// Compares rectangle by rectangle, which works as set equality only because equal areas are stored
// in the same merged form.
bool Region::operator==(const Region& other) const {
    if (m_rects.size() != other.m_rects.size()) return false;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const RECT &a = m_rects[i], &b = other.m_rects[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

}  // namespace platform

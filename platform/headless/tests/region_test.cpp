// Region arithmetic: combining, canonical form, shapes and hit testing.
#include "internal/region.h"

#include <gtest/gtest.h>

namespace {

using platform::Region;
using Op = Region::Op;

// Sums the rectangles one by one, so it equals the pixel count only while rects() holds no
// overlaps; an overlap would be counted twice and fail the area checks.
int area(const Region& region) {
    int total = 0;
    for (const RECT& r : region.rects()) total += (r.right - r.left) * (r.bottom - r.top);
    return total;
}

TEST(Region, InvertedRectangleIsNormalised) {
    const Region region(RECT{10, 20, 0, 0});
    EXPECT_EQ(region, Region(RECT{0, 0, 10, 20}));
    EXPECT_TRUE(Region(RECT{5, 5, 5, 10}).empty());
}

TEST(Region, CombineModesOverTwoOverlappingSquares) {
    const Region a(RECT{0, 0, 10, 10}), b(RECT{5, 5, 15, 15});
    struct Case {
        Op op;
        int area;
        bool at2x2, at7x7, at12x12;
    } cases[] = {
        {Op::And, 25, false, true, false},
        {Op::Or, 175, true, true, true},
        {Op::Xor, 150, true, false, true},
        {Op::Diff, 75, true, false, false},
    };
    // Each square covers 100 pixels and they share 5x5 = 25. Or gives 100 + 100 - 25 = 175, Xor
    // 175 - 25 = 150, and Diff 100 - 25 = 75. The three probes lie in a alone, in both, and in b
    // alone.
    for (const Case& c : cases) {
        const Region r = a.combined(b, c.op);
        EXPECT_EQ(area(r), c.area) << static_cast<int>(c.op);
        EXPECT_EQ(r.contains(2, 2), c.at2x2);
        EXPECT_EQ(r.contains(7, 7), c.at7x7);
        EXPECT_EQ(r.contains(12, 12), c.at12x12);
    }
}

// The first pair joins side by side, the second one above the other, with the lower operand first
// so that order must not matter either.
TEST(Region, EqualPixelSetsCompareEqualWhateverTheirHistory) {
    const Region left(RECT{0, 0, 5, 10}), right(RECT{5, 0, 10, 10});
    EXPECT_EQ(left.combined(right, Op::Or), Region(RECT{0, 0, 10, 10}));
    const Region top(RECT{0, 0, 10, 4}), bottom(RECT{0, 4, 10, 10});
    EXPECT_EQ(bottom.combined(top, Op::Or), Region(RECT{0, 0, 10, 10}));
}

TEST(Region, EllipseCoversItsCentreButNotItsCorners) {
    const Region e = Region::ellipse(RECT{0, 0, 40, 20});
    EXPECT_TRUE(e.contains(20, 10));
    EXPECT_FALSE(e.contains(0, 0));
    EXPECT_FALSE(e.contains(39, 19));
    const RECT box = e.bounds();
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_LE(box.right, 40);
}

TEST(Region, RoundRectCutsOnlyItsCorners) {
    const Region r = Region::roundRect(RECT{0, 0, 50, 30}, 10, 10);
    EXPECT_FALSE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(0, 15));
    EXPECT_TRUE(r.contains(25, 0));
    EXPECT_TRUE(Region::roundRect(RECT{0, 0, 50, 30}, 0, 0) == Region(RECT{0, 0, 50, 30}));
}

TEST(Region, OffsetMovesEveryPixel) {
    Region r(RECT{0, 0, 4, 4});
    r.offset(10, -2);
    EXPECT_TRUE(r.contains(10, -2));
    EXPECT_FALSE(r.contains(0, 0));
    // After the move the region spans x 10 to 14 and y -2 to 2, right and bottom excluded. Its
    // last pixel is (13, 1), so a rectangle starting at (14, 2) merely touches the corner.
    EXPECT_TRUE(r.intersects(RECT{13, 1, 20, 20}));
    EXPECT_FALSE(r.intersects(RECT{14, 2, 20, 20}));
}

}  // namespace

// Skin geometry: rectangle resolution for a window size.
#include <gtest/gtest.h>

#include "geometry/skin_geometry.h"

namespace skin {
namespace {

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ResolveRect, CountsEachEdgeFromTheNearOrFarEdge)
{
    const struct {
        RectSpec spec;
        int width, height;
        RECT expected;
    } cases[] = {
        {{10, false, 10, true, 5, false, 20, true}, 200, 100, {10, 5, 190, 80}},
        {{5, true, 0, true, 5, true, 0, true}, 200, 100, {195, 95, 200, 100}},
        {{0, false, 300, true, 0, false, 0, false}, 200, 100, {0, 0, -100, 0}},  // no clamping to the window
        {{50, false, 10, false, 0, false, 0, false}, 0, 0, {50, 0, 10, 0}},      // inverted stays inverted
        {{INT_MIN, true, INT_MAX, false, -2000000000, false, 0, false}, 200, 100,
         {kMaxSkinCoordinate, -kMaxSkinCoordinate, kMaxSkinCoordinate, 0}},      // hostile numbers are bounded
    };
    for (const auto& c : cases)
        EXPECT_TRUE(resolveRect(c.spec, c.width, c.height) == c.expected) << c.expected.left << "," << c.expected.right;
}

}  // namespace
}  // namespace skin

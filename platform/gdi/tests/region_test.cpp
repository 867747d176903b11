// Region handles: combining in every mode with its result kind, and the
// queries the skins and hit testing use.
#include <gtest/gtest.h>

#include "windows.h"

namespace {

// Builds small regions with known edges and checks combination results by return code, by probing
// points and by bounding box. The first test runs each mode on the same overlapping pair, the
// second covers empty results and bad arguments, and the third covers swapped corners, moving,
// edges and curved shapes. Regions are half-open, so a right or bottom coordinate lies just
// outside. Each test deletes the regions it made, since a combination leaves its sources alive.
TEST(CombineRgn, TruthTableOverEveryMode) {
    // a = [0,10)x[0,10), b = [5,15)x[0,10): side by side, overlapping in the middle.
    struct Case {
        int mode;
        // The kind tells one rectangle from several: OR merges the pair into a single one, while
        // XOR leaves [0,5) and [10,15), complex although its box spans 0 to 15.
        int result;
        // Whether the result contains the probes at x = 2, 7 and 12, which lie in a alone, in
        // both, and in b alone.
        bool inA, inBoth, inB;
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, false, true, false, {5, 0, 10, 10}},
        {RGN_OR, SIMPLEREGION, true, true, true, {0, 0, 15, 10}},
        {RGN_XOR, COMPLEXREGION, true, false, true, {0, 0, 15, 10}},
        {RGN_DIFF, SIMPLEREGION, true, false, false, {0, 0, 5, 10}},
        {RGN_COPY, SIMPLEREGION, true, true, false, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        // Made anew for each mode, since the second combination below overwrites a. The
        // destination must already exist as a region; its old content does not count.
        HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 0, 15, 10), dest = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(dest, a, b, c.mode), c.result) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 2, 5) != 0, c.inA) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 7, 5) != 0, c.inBoth) << c.mode;
        EXPECT_EQ(PtInRegion(dest, 12, 5) != 0, c.inB) << c.mode;
        RECT box{};
        GetRgnBox(dest, &box);
        // Top and bottom are 0 and 10 in each case, so just the horizontal edges tell the modes
        // apart.
        EXPECT_EQ(box.left, c.box.left) << c.mode;
        EXPECT_EQ(box.right, c.box.right) << c.mode;
        // The destination may be one of the sources.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.result) << c.mode;
        // dest was computed from untouched sources and so serves as the reference for the in-place
        // result.
        EXPECT_TRUE(EqualRgn(a, dest)) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(dest);
    }
}

TEST(CombineRgn, ReportsEmptyResultsAndErrors) {
    HRGN a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(10, 10, 20, 20), dest = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(CombineRgn(dest, a, b, RGN_AND), NULLREGION);
    // A region XORed with itself cancels out completely.
    EXPECT_EQ(CombineRgn(dest, a, a, RGN_XOR), NULLREGION);
    EXPECT_EQ(CombineRgn(dest, a, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(dest, a, b, 9), ERROR);
    EXPECT_EQ(CombineRgn(nullptr, a, b, RGN_OR), ERROR);
    // RGN_COPY reads the first source alone, so a null second one is accepted here but is an error
    // for RGN_OR above.
    EXPECT_EQ(CombineRgn(dest, a, nullptr, RGN_COPY), SIMPLEREGION);
    // Starting from ones shows that the box is really written for an empty region, not left as it
    // was.
    RECT box{1, 1, 1, 1};
    SetRectRgn(dest, 0, 0, 0, 0);
    EXPECT_EQ(GetRgnBox(dest, &box), NULLREGION);
    EXPECT_EQ(box.right, 0);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(dest);
}

TEST(Regions, ShapesOffsetsAndQueries) {
    // Corners given in the wrong order are swapped, giving [0,10) both ways; the offset then moves
    // it to x [5,15), y [-5,5).
    HRGN inverted = CreateRectRgn(10, 10, 0, 0);
    RECT box{};
    EXPECT_EQ(GetRgnBox(inverted, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(OffsetRgn(inverted, 5, -5), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(inverted, 14, 4));
    EXPECT_FALSE(PtInRegion(inverted, 15, 4));  // right and bottom edges are outside
    // The first rectangle begins at x = 15 and shares just an edge; the second also covers column
    // 14, the last one inside.
    RECT touching{15, 0, 20, 5}, crossing{14, 0, 20, 5};
    EXPECT_FALSE(RectInRegion(inverted, &touching));
    EXPECT_TRUE(RectInRegion(inverted, &crossing));

    HRGN ellipse = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_TRUE(PtInRegion(ellipse, 10, 5));
    EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
    HRGN round = CreateRoundRectRgn(0, 0, 20, 20, -1, -1);  // negative corners, as skins give them
    // Either pixel will do, so the test does not depend on how the corner is cut.
    EXPECT_TRUE(PtInRegion(round, 0, 0) || PtInRegion(round, 1, 1));
    // ERROR is 0, the same value as FALSE, so a null region also reads as not equal.
    EXPECT_EQ(EqualRgn(round, nullptr), ERROR);
    EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
    DeleteObject(inverted);
    DeleteObject(ellipse);
    DeleteObject(round);
}

}  // namespace

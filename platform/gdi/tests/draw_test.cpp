// Drawing: fills, frames, shapes, lines with pens, focus rectangles, region
// painting, and the clipping and saved states that bound them.
#include <gtest/gtest.h>

#include "gdi_fixture.h"

namespace {

// Draws on small in-memory canvases and checks the outcome by counting pixels of a colour and
// probing single points. A count shows that nothing spilled outside the expected area, while the
// probes fix where its edges lie. Rectangles include their left and top edges and leave out the
// right and bottom ones, which most of the expected numbers depend on. Several tests draw in steps
// on one canvas, so the order of their statements matters.
const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255);

TEST(FillRect, TakesClassBrushNumbersAndIgnoresInvertedRectangles) {
    MemoryCanvas canvas(10, 10, kRed);
    RECT all{0, 0, 10, 10};
    // A system colour number plus one may stand in for a brush handle; the one keeps colour number
    // 0 distinct from a null handle.
    FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(canvas.at(5, 5), GetSysColor(COLOR_BTNFACE));
    RECT inverted{8, 8, 2, 2};
    FillRect(canvas.dc, &inverted, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The inverted rectangle drew nothing, so all 100 pixels still have the face colour.
    EXPECT_EQ(canvas.count(all, GetSysColor(COLOR_BTNFACE)), 100);
    RECT part{2, 3, 4, 5};
    FillRect(canvas.dc, &part, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Columns 2-3 and rows 3-4 are filled, which makes four pixels; (3, 4) is the last one inside.
    EXPECT_EQ(canvas.count(all, kBlack), 4);
    EXPECT_EQ(canvas.at(3, 4), kBlack);
    EXPECT_EQ(canvas.at(4, 4), GetSysColor(COLOR_BTNFACE));
}

TEST(FrameRect, DrawsOnlyTheBorder) {
    MemoryCanvas canvas(10, 10, kWhite);
    RECT r{1, 1, 6, 5};
    HBRUSH brush = CreateSolidBrush(kRed);
    FrameRect(canvas.dc, &r, brush);
    DeleteObject(brush);
    // The rectangle is 5 wide and 4 high: two full rows of five, plus two pixels on each side in
    // between.
    EXPECT_EQ(canvas.count({0, 0, 10, 10}, kRed), 5 * 2 + 2 * 2);
    EXPECT_EQ(canvas.at(1, 1), kRed);
    EXPECT_EQ(canvas.at(5, 4), kRed);
    EXPECT_EQ(canvas.at(3, 3), kWhite);
    EXPECT_EQ(canvas.at(6, 5), kWhite);
}

TEST(Shapes, OutlineWithThePenAndFillWithTheBrush) {
    MemoryCanvas canvas(20, 20, kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    Rectangle(canvas.dc, 2, 2, 8, 8);
    EXPECT_EQ(canvas.at(2, 2), kBlack);
    EXPECT_EQ(canvas.at(7, 7), kBlack);
    EXPECT_EQ(canvas.at(5, 5), kRed);
    EXPECT_EQ(canvas.at(8, 8), kWhite);
    // The outline of a 6x6 square has 4 * 6 - 4 = 20 pixels; the corner at (8, 8) is outside.
    EXPECT_EQ(canvas.count({0, 0, 20, 20}, kBlack), 20);

    // With the null pen the filled area stops one pixel short on the right and bottom.
    HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 10, 10, 14, 14);
    // The 4x4 rectangle shrinks to 3x3 filled pixels.
    EXPECT_EQ(canvas.count({10, 10, 15, 15}, kRed), 9);
    SelectObject(canvas.dc, oldPen);

    MemoryCanvas round(21, 21, kWhite);
    SelectObject(round.dc, GetStockObject(BLACK_BRUSH));
    // With 21 pixels the centre is exactly (10, 10), so the ellipse touches column 0 at row 10 and
    // leaves the corners white.
    Ellipse(round.dc, 0, 0, 21, 21);
    EXPECT_EQ(round.at(10, 10), kBlack);
    EXPECT_EQ(round.at(0, 0), kWhite);
    EXPECT_EQ(round.at(20, 20), kWhite);
    EXPECT_EQ(round.at(0, 10), kBlack);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(brush);
}

TEST(Lines, LeaveOutTheEndPointAndFollowThePen) {
    MemoryCanvas canvas(20, 20, kWhite);
    MoveToEx(canvas.dc, 2, 2, nullptr);
    LineTo(canvas.dc, 10, 2);
    // Columns 2-9 are drawn, eight pixels; the end point at 10 is not.
    EXPECT_EQ(canvas.count({0, 2, 20, 3}, kBlack), 8);
    EXPECT_EQ(canvas.at(10, 2), kWhite);
    POINT position{};
    // The current position moves to the end point even though that pixel was left undrawn, so a
    // following LineTo would start there.
    GetCurrentPositionEx(canvas.dc, &position);
    EXPECT_EQ(position.x, 10);

    HPEN wide = CreatePen(PS_SOLID, 3, kBlue);
    HGDIOBJ old = SelectObject(canvas.dc, wide);
    MoveToEx(canvas.dc, 5, 10, nullptr);
    LineTo(canvas.dc, 5, 15);
    // The points lie at rows 10-14, and the pen widens them to columns 4-6 and rows 9-15.
    EXPECT_EQ(canvas.count({0, 5, 20, 20}, kBlue), 3 * 7);  // five points, each a 3x3 square
    EXPECT_EQ(canvas.at(4, 12), kBlue);
    EXPECT_EQ(canvas.at(6, 12), kBlue);

    HPEN dotted = CreatePen(PS_DOT, 1, kRed);
    // Selecting the dotted pen takes the wide one out of the DC, so that it can be deleted next.
    SelectObject(canvas.dc, dotted);
    DeleteObject(wide);
    MoveToEx(canvas.dc, 0, 18, nullptr);
    LineTo(canvas.dc, 12, 18);
    const int red = canvas.count({0, 18, 20, 19}, kRed);
    // The bounds say just that the line has gaps; the exact dot pattern is left open.
    EXPECT_GT(red, 0);
    EXPECT_LT(red, 12);
    SelectObject(canvas.dc, old);
    DeleteObject(dotted);
}

TEST(DrawFocusRect, InvertsEveryOtherOutlinePixelAndUndoesItself) {
    MemoryCanvas canvas(10, 10, kWhite);
    RECT r{1, 1, 9, 9};
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(canvas.at(1, 1), kBlack);
    EXPECT_EQ(canvas.at(2, 1), kWhite);
    EXPECT_EQ(canvas.at(3, 1), kBlack);
    EXPECT_EQ(canvas.at(5, 5), kWhite);
    // The outline of the 8x8 rectangle has 28 pixels and half of them are inverted, here those
    // where x + y is even.
    EXPECT_EQ(canvas.count({0, 0, 10, 10}, kBlack), 14);
    DrawFocusRect(canvas.dc, &r);
    // Inverting the same pixels a second time restores them, which is how a focus rectangle is
    // erased.
    EXPECT_EQ(canvas.count({0, 0, 10, 10}, kWhite), 100);
    InvertRect(canvas.dc, &r);
    // InvertRect covers the whole 8x8 area and not just its outline.
    EXPECT_EQ(canvas.count({0, 0, 10, 10}, kBlack), 64);
}

TEST(Regions, FillFrameAndPaint) {
    MemoryCanvas canvas(12, 12, kWhite);
    HRGN region = CreateRectRgn(2, 2, 10, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    // The width of 2 applies to the left and right bands and the height of 1 to the top and bottom
    // ones, so (3, 5) is red and (5, 3) is not.
    FrameRgn(canvas.dc, region, red, 2, 1);
    EXPECT_EQ(canvas.at(2, 5), kRed);
    EXPECT_EQ(canvas.at(3, 5), kRed);
    EXPECT_EQ(canvas.at(4, 5), kWhite);
    EXPECT_EQ(canvas.at(5, 2), kRed);
    EXPECT_EQ(canvas.at(5, 3), kWhite);
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    // PaintRgn takes the brush selected in the DC, while FillRgn below takes the one passed in.
    // Both cover all 8x8 = 64 pixels, including the earlier frame.
    PaintRgn(canvas.dc, region);
    EXPECT_EQ(canvas.count({0, 0, 12, 12}, kBlack), 64);
    FillRgn(canvas.dc, region, red);
    EXPECT_EQ(canvas.count({0, 0, 12, 12}, kRed), 64);
    DeleteObject(red);
    DeleteObject(region);
}

TEST(PatternBrush, TilesFromTheBrushOrigin) {
    MemoryCanvas tile(2, 1, kRed);
    SetPixel(tile.dc, 1, 0, kBlue);
    HBRUSH brush = CreatePatternBrush(tile.bitmap);
    MemoryCanvas canvas(6, 2, kWhite);
    RECT all{0, 0, 6, 2};
    FillRect(canvas.dc, &all, brush);
    // The tile repeats every two columns and every row: column 0 is red, and column 5 falls on
    // tile column 1, which is blue.
    EXPECT_EQ(canvas.at(0, 1), kRed);
    EXPECT_EQ(canvas.at(5, 0), kBlue);
    DeleteObject(brush);
}

TEST(Clipping, RegionsAndRectanglesBoundDrawing) {
    MemoryCanvas canvas(20, 20, kWhite);
    RECT all{0, 0, 20, 20}, box{};
    HBRUSH red = CreateSolidBrush(kRed);
    // Without a clip region the box is the whole surface.
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 20);

    HRGN clip = CreateRectRgn(5, 5, 15, 15);
    EXPECT_EQ(SelectClipRgn(canvas.dc, clip), SIMPLEREGION);
    DeleteObject(clip);  // the DC keeps its own copy
    // Cuts a 2x2 hole into the 10x10 region, which therefore can no longer be described by one
    // rectangle.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 8, 8, 10, 10), COMPLEXREGION);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.count(all, kRed), 100 - 4);
    EXPECT_EQ(canvas.at(9, 9), kWhite);
    // The box encloses the region as a whole, so the hole does not change its edges.
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 15);

    // The rectangles do not meet, so the clip becomes empty and no point is visible until it is
    // removed.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 30, 30, 40, 40), NULLREGION);
    EXPECT_FALSE(PtVisible(canvas.dc, 6, 6));
    SelectClipRgn(canvas.dc, nullptr);
    EXPECT_TRUE(PtVisible(canvas.dc, 0, 0));
    DeleteObject(red);
}

TEST(SaveDC, RestoresClipColoursObjectsAndOrigin) {
    MemoryCanvas canvas(20, 20, kWhite);
    SetTextColor(canvas.dc, kRed);
    const int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    IntersectClipRect(canvas.dc, 0, 0, 5, 5);
    SetTextColor(canvas.dc, kBlue);
    SetViewportOrgEx(canvas.dc, 3, 4, nullptr);
    HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(canvas.dc, brush);
    // The viewport moves drawing, not the clip.
    PatBlt(canvas.dc, 0, 0, 10, 10, PATCOPY);
    // The fill is shifted to start at (3, 4), and the clip ends before 5 on both axes: columns 3-4
    // of row 4 remain.
    EXPECT_EQ(canvas.count({0, 0, 20, 20}, kBlue), 2 * 1);
    EXPECT_EQ(canvas.at(3, 4), kBlue);
    // -1 names the most recent saved state, here level 1.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetTextColor(canvas.dc), kRed);
    POINT origin{};
    GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(PtVisible(canvas.dc, 10, 10));
    // That state has been used up by the restore above, so level 1 no longer exists.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));
    // RestoreDC has put the white brush back, so this one is no longer selected.
    DeleteObject(brush);
}

}  // namespace

namespace {

// Skins hand over whatever numbers their files hold: extreme coordinates must
// neither overflow nor make drawing loop over space no surface has.
TEST(UntrustedCoordinates, ExtremeValuesDrawWhatIsVisible) {
    constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
    MemoryCanvas source(4, 4, kRed), canvas(10, 10, kWhite);
    // The right edge is INT32_MIN + INT32_MAX = -1, so the area ends left of the canvas; the call
    // still succeeds with nothing to draw.
    EXPECT_TRUE(BitBlt(canvas.dc, kMin, kMin, kMax, kMax, source.dc, kMax, kMax, SRCCOPY));
    // Each source pixel covers more than 500 million destination columns, so the whole canvas
    // shows source pixel (0, 0).
    EXPECT_TRUE(StretchBlt(canvas.dc, 0, 0, kMax, kMax, source.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(canvas.at(9, 9), kRed);
    // INT32_MIN has no positive counterpart in 32 bits, so mirroring by plain negation would
    // overflow.
    EXPECT_TRUE(StretchBlt(canvas.dc, kMax, 0, kMin, 10, source.dc, kMin, 0, kMin, 4, SRCINVERT));
    EXPECT_TRUE(PatBlt(canvas.dc, kMax, kMax, kMin, kMin, WHITENESS));
    // The negative extents reach back from INT32_MAX to about -1, which covers the canvas
    // completely.
    EXPECT_EQ(canvas.count({0, 0, 10, 10}, kWhite), 100);
    SetViewportOrgEx(canvas.dc, kMax, kMax, nullptr);
    // Shifted by the viewport origin, the left edge becomes -1 and the right edge 4294967294,
    // which does not fit in 32 bits. Wrapping there would invert the rectangle and leave the
    // canvas white.
    RECT huge{kMin, kMin, kMax, kMax};
    FillRect(canvas.dc, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(canvas.count({0, 0, 10, 10}, kBlack), 100);
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    Ellipse(canvas.dc, -1000000000, -1000000000, 1000000000, 1000000000);
    EXPECT_EQ(canvas.at(5, 5), kWhite);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    MoveToEx(canvas.dc, -1000000000, 5, nullptr);
    LineTo(canvas.dc, 1000000000, 5);
    // The line is two billion pixels long, but ten of them are on the canvas.
    EXPECT_EQ(canvas.count({0, 5, 10, 6}, kBlack), 10);
    HRGN round = CreateEllipticRgn(-1000000000, -1000000000, 1000000000, 1000000000);
    EXPECT_TRUE(PtInRegion(round, 0, 0));
    HRGN square = CreateRectRgn(2, 2, 8, 8);
    EXPECT_TRUE(FrameRgn(canvas.dc, square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), kMax, kMax));
    // A frame thicker than the region fills it completely; this pixel was white since the ellipse.
    EXPECT_EQ(canvas.at(5, 2), kBlack);
    DeleteObject(round);
    DeleteObject(square);
}

}  // namespace

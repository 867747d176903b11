// Bitmaps and transfers: clipping of skin-sized rectangles, raster
// operations, stretching, monochrome conversion and DIB-section bits.
#include <gtest/gtest.h>

#include "gdi_fixture.h"
#include "testapi/gdi.h"

namespace {

// Exercises blits, stretching, colour conversion, DIB memory and object selection through the
// public GDI calls, then checks the result by reading pixels, raw bits or return values. Each test
// builds its own canvases and handles, so nothing but these constants is shared and the order of
// tests does not matter. Objects selected into a DC are swapped out again, or their DC is deleted,
// before they are deleted. Colours in COLORREF have red in the low byte, while 32-bit DIB pixels
// have blue there, so the same colour is spelled differently depending on how it is accessed.
const COLORREF kRed = RGB(255, 0, 0), kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A 10x10 red source is copied onto a 20x20 white destination, and the red count shows how much
// survived clipping. With source offset -4, destination columns 0-3 would read columns -4 to -1,
// so 6x6 = 36 pixels arrive, starting at (4, 4). With offset 8 just source columns 8 and 9 exist,
// giving 2x2 = 4. A destination at 17 has columns 17-19 left, giving 9. Negative extents copy
// nothing, yet the call still succeeds.
TEST(BitBlt, ClipsAgainstSourceAndDestination) {
    struct Case {
        const char* what;
        int x, y, width, height, sourceX, sourceY;
        int red;           // red pixels in the destination afterwards
        POINT redAt, whiteAt;
    } cases[] = {
        {"inside", 2, 2, 5, 5, 0, 0, 25, {2, 2}, {7, 7}},
        {"oversized copies only the source", 0, 0, 100, 100, 0, 0, 100, {9, 9}, {10, 10}},
        {"source before its bitmap", 0, 0, 10, 10, -4, -4, 36, {4, 4}, {3, 3}},
        {"source past its bitmap", 0, 0, 10, 10, 8, 8, 4, {1, 1}, {2, 2}},
        {"destination off the left top", -5, -5, 10, 10, 0, 0, 25, {4, 4}, {5, 5}},
        {"destination off the right bottom", 17, 17, 10, 10, 0, 0, 9, {19, 19}, {16, 16}},
        {"inverted width", 10, 0, -5, 5, 0, 0, 0, {-1, -1}, {7, 2}},
        {"inverted height", 0, 10, 5, -5, 0, 0, 0, {-1, -1}, {2, 7}},
        {"wholly outside", 30, 30, 5, 5, 0, 0, 0, {-1, -1}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Fresh canvases for each case keep red pixels of one case out of the next count.
        MemoryCanvas source(10, 10, kRed), dest(20, 20, kWhite);
        EXPECT_TRUE(BitBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.sourceX, c.sourceY, SRCCOPY)) << c.what;
        EXPECT_EQ(dest.count({0, 0, 20, 20}, kRed), c.red) << c.what;
        // An x of -1 marks the cases that expect no red pixel at all.
        if (c.redAt.x >= 0) {
            EXPECT_EQ(dest.at(c.redAt.x, c.redAt.y), kRed) << c.what;
        }
        EXPECT_EQ(dest.at(c.whiteAt.x, c.whiteAt.y), kWhite) << c.what;
    }
}

TEST(BitBlt, WithinOneBitmapCopiesApartAndOverlappingMovesBothWork) {
    const COLORREF kBlue = RGB(0, 0, 255);
    MemoryCanvas canvas(10, 10, kWhite);
    RECT first{0, 0, 10, 2};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(canvas.dc, &first, red);
    DeleteObject(red);
    // Written as a DIB pixel, 0x0000FF is blue; as a COLORREF the same number would be red.
    canvas.bits[1 * 10 + 3] = 0x0000FF;  // one blue pixel in row 1
    // Apart: rows 0-1 copied to rows 4-5.
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 4, 10, 2, canvas.dc, 0, 0, SRCCOPY));
    // The blue pixel was at (3, 1), and the copy moves it down by four rows.
    EXPECT_EQ(canvas.at(3, 5), kBlue);
    EXPECT_EQ(canvas.at(2, 4), kRed);
    // Overlapping: rows 4-5 moved down by one; what is read comes from before the move.
    EXPECT_TRUE(BitBlt(canvas.dc, 0, 5, 10, 2, canvas.dc, 0, 4, SRCCOPY));
    // Old row 4 was plain red and now lies in row 5. Copying top row first in place would
    // overwrite old row 5 before it was read, and the blue pixel would be lost instead of reaching
    // row 6.
    EXPECT_EQ(canvas.at(3, 5), kRed);
    EXPECT_EQ(canvas.at(3, 6), kBlue);
    EXPECT_EQ(canvas.at(3, 7), kWhite);
}

// The expected values are computed bitwise on whole COLORREFs, which works because each operation
// treats the three channels alike. For SRCAND, 0xF0 & 0x3C gives red 0x30 and 0x0F & 0xC3 gives
// green 0x03. Complements are masked with 0xFFFFFF because a COLORREF read back has a zero top
// byte, which ~ would turn into 0xFF.
TEST(BitBlt, RasterOperationsCombinePatternSourceAndDestination) {
    const COLORREF dest = RGB(0xF0, 0x0F, 0x55), source = RGB(0x3C, 0xC3, 0xFF), pattern = RGB(0x12, 0x34, 0x56);
    struct Case {
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {SRCCOPY, source},
        {SRCAND, dest & source},
        {SRCPAINT, dest | source},
        {SRCINVERT, dest ^ source},
        {NOTSRCCOPY, ~source & 0xFFFFFF},
        {DSTINVERT, ~dest & 0xFFFFFF},
        {BLACKNESS, kBlack},
        {WHITENESS, kWhite},
        {PATCOPY, pattern},
        {PATINVERT, pattern ^ dest},
        {MERGECOPY, pattern & source},
        {SRCERASE, source & (~dest & 0xFFFFFF)},
    };
    for (const Case& c : cases) {
        MemoryCanvas s(4, 4, source), d(4, 4, dest);
        HBRUSH brush = CreateSolidBrush(pattern);
        // The pattern operand is the brush selected in the destination DC; the source DC's brush
        // plays no part.
        HGDIOBJ old = SelectObject(d.dc, brush);
        BitBlt(d.dc, 0, 0, 4, 4, s.dc, 0, 0, c.rop);
        EXPECT_EQ(d.at(1, 1), c.expected) << std::hex << c.rop;
        // The brush has to leave the DC before DeleteObject can really free it.
        SelectObject(d.dc, old);
        DeleteObject(brush);
    }
}

TEST(BitBlt, OverlappingMoveWithinOneBitmapKeepsTheSource) {
    MemoryCanvas canvas(10, 1, kWhite);
    // Each pixel's red value is its own column, so a wrong source column shows in the result.
    for (int x = 0; x < 10; ++x) SetPixel(canvas.dc, x, 0, RGB(x, 0, 0));
    // The ranges overlap by six pixels. A plain left-to-right copy in place would read column 2
    // after it had been overwritten, so column 4 would get 0 instead of 2.
    BitBlt(canvas.dc, 2, 0, 8, 1, canvas.dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 10; ++x) EXPECT_EQ(canvas.at(x, 0), RGB(x - 2, 0, 0));
}

TEST(StretchBlt, ScalesAndMirrors) {
    MemoryCanvas source(2, 1, kWhite), dest(4, 2, kWhite);
    SetPixel(source.dc, 0, 0, kRed);
    SetPixel(source.dc, 1, 0, kBlack);
    // Doubling both axes makes source column 0 cover destination columns 0-1 and column 1 cover
    // 2-3, in both rows.
    StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.at(0, 0), kRed);
    EXPECT_EQ(dest.at(1, 1), kRed);
    EXPECT_EQ(dest.at(2, 0), kBlack);
    EXPECT_EQ(dest.at(3, 1), kBlack);
    StretchBlt(dest.dc, 4, 0, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);  // mirrored into x 0..3
    // Mirroring puts the last source column first, so the colours at the two ends have changed
    // places.
    EXPECT_EQ(dest.at(0, 0), kBlack);
    EXPECT_EQ(dest.at(3, 0), kRed);
}

TEST(TransparentBlt, LeavesTheKeyColourOut) {
    MemoryCanvas source(2, 1, kRed), dest(2, 1, kWhite);
    SetPixel(source.dc, 1, 0, RGB(255, 0, 255));
    // The second source pixel equals the key colour exactly, so the white destination pixel under
    // it stays.
    EXPECT_TRUE(TransparentBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dest.at(0, 0), kRed);
    EXPECT_EQ(dest.at(1, 0), kWhite);
}

TEST(Monochrome, ConvertsThroughTextAndBackgroundColours) {
    MemoryCanvas colour(2, 1, kRed);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(monoDc, 2, 1);  // a fresh memory DC is monochrome
    BITMAP info{};
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    HGDIOBJ old = SelectObject(monoDc, mono);

    // Colour to monochrome: the source's background colour becomes white.
    SetPixel(colour.dc, 1, 0, RGB(0, 0, 255));
    // The background colour is taken from the source DC here, so setting it on monoDc would not
    // affect this blit. Red matches and turns white; blue does not and turns black.
    SetBkColor(colour.dc, kRed);
    BitBlt(monoDc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(monoDc, 1, 0), kBlack);

    // Monochrome to colour: black takes the text colour, white the background colour.
    MemoryCanvas dest(2, 1, kWhite);
    // In this direction the colours come from the destination DC. The mono bitmap holds white then
    // black from the blit above, so the background colour is expected first.
    SetTextColor(dest.dc, RGB(1, 2, 3));
    SetBkColor(dest.dc, RGB(4, 5, 6));
    BitBlt(dest.dc, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.at(0, 0), RGB(4, 5, 6));
    EXPECT_EQ(dest.at(1, 0), RGB(1, 2, 3));
    SelectObject(monoDc, old);
    DeleteObject(mono);
    DeleteDC(monoDc);
}

TEST(DibSection, BitsPointerAndPixelsAgree) {
    MemoryCanvas canvas(3, 2, kWhite);
    // Index 1 * 3 + 2 = 5 works without padding because 32-bit rows are always a multiple of four
    // bytes.
    canvas.bits[1 * 3 + 2] = 0x00112233;  // row 1, column 2 of a top-down 32-bit DIB
    EXPECT_EQ(canvas.at(2, 1), RGB(0x11, 0x22, 0x33));
    // The opposite direction: what GDI draws must be visible through the bits pointer.
    SetPixel(canvas.dc, 0, 0, RGB(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(canvas.bits[0], 0x00AABBCCu);
}

TEST(DibSection, BottomUpTwentyFourBitRowsAreStoredFromTheBottom) {
    BITMAPINFO info{};
    // A positive height of 2 makes the DIB bottom-up. A row needs 2 * 3 = 6 bytes and is padded to
    // a multiple of four, hence the stride of 8.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    ASSERT_NE(raw, nullptr);
    auto* bytes = static_cast<uint8_t*>(raw);
    bytes[0] = 0x30, bytes[1] = 0x20, bytes[2] = 0x10;  // first stored row = bottom row, blue first
    EXPECT_EQ(testapi::bitmapPixel(bitmap, 0, 1), RGB(0x10, 0x20, 0x30));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 1, 0, RGB(1, 2, 3));                 // top row = second stored row (stride 8)
    // Pixel 1 of the top row starts at 8 + 3 = 11 with blue, so blue 3 is at byte 11 and red 1 at
    // byte 13.
    EXPECT_EQ(bytes[8 + 3], 3);
    EXPECT_EQ(bytes[8 + 5], 1);
    DIBSECTION ds{};
    // The full DIBSECTION size is returned because the bitmap is a DIB section and the buffer is
    // large enough.
    EXPECT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(DibSection, ColourTableEditsRecolourPalettedPixels) {
    // The table follows the header directly, as in BITMAPINFO, which has room for one entry.
    // Height -1 means top-down and the 2 is the number of colours used. RGBQUAD starts with blue,
    // so the entries are red and then blue.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{{sizeof(BITMAPINFOHEADER), 2, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}};
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &raw, nullptr, 0);
    // Just pixel 1 is given index 1; the test relies on pixel 0 holding index 0 in the new
    // section.
    static_cast<uint8_t*>(raw)[1] = 1;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
    RGBQUAD table[4] = {};
    // Four entries are asked for, but the table has two, and the count returned says so.
    EXPECT_EQ(GetDIBColorTable(dc, 0, 4, table), 2u);
    const RGBQUAD green{0, 255, 0, 0};
    // Replaces entry 0 alone. The stored index of pixel 0 does not change, yet the colour it reads
    // as does.
    EXPECT_EQ(SetDIBColorTable(dc, 0, 1, &green), 1u);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(SelectObject, ReturnsThePreviousObjectAndRefusesABitmapInTwoDcs) {
    HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    // A new memory DC already has a default bitmap selected, so the previous object is not null.
    const HGDIOBJ original = SelectObject(first, bitmap);
    EXPECT_NE(original, nullptr);
    // A bitmap can be in one DC at a time; the refused call leaves it selected in the first.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    HBRUSH brush = CreateSolidBrush(kRed);
    EXPECT_EQ(SelectObject(first, brush), GetStockObject(WHITE_BRUSH));
    // Deleting a selected brush waits until it is deselected; drawing still works meanwhile.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(PatBlt(first, 0, 0, 4, 4, PATCOPY));
    EXPECT_EQ(GetPixel(first, 1, 1), kRed);
    EXPECT_EQ(SelectObject(first, GetStockObject(BLACK_BRUSH)), brush);
    // Deselecting the brush completes the pending deletion, so the handle no longer names an
    // object.
    EXPECT_EQ(GetObjectType(brush), 0u);
    // Putting the original bitmap back releases this one, and the second DC can now take it.
    SelectObject(first, original);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    // The second DC still holds the bitmap, so both DCs go before it does.
    DeleteDC(first);
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST(GetDIBits, ReadsAndWritesBottomUpRows) {
    MemoryCanvas canvas(2, 2, kWhite);
    SetPixel(canvas.dc, 0, 1, kRed);  // bottom-left
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Row y, column x is at (1 - y) * 2 + x: the bottom-left pixel is rows[0] and the top-right
    // one rows[3].
    uint32_t rows[4] = {};
    EXPECT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], 0x00FF0000u);
    rows[3] = 0x000000FF;  // top-right, blue
    // Writes all four pixels back; three are as they were read, so the blue one is the sole
    // change.
    EXPECT_EQ(SetDIBits(canvas.dc, canvas.bitmap, 0, 2, rows, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(canvas.at(1, 0), RGB(0, 0, 255));
}

}  // namespace

// Fonts and text: stable metrics and extents, rendering with background
// modes and clipping, DrawText placement, prefixes and "..." shortening.
#include <gtest/gtest.h>

#include <string>

#include "gdi_fixture.h"

namespace {

// Measures and draws text with known fonts and checks relations between results instead of fixed
// widths, so the tests hold whatever the exact glyph shapes. Positions and shortening are verified
// by drawing the expected text with TextOut on a second canvas and comparing pixels. Canvases
// start white and text is drawn transparently, so a pixel that is not white counts as ink. A font
// has to be selected into the DC before anything is measured.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// The sign of height decides its meaning: negative is the character height, positive the full
// cell. The caller deletes the font.
HFONT makeFont(const char* face, int height, int weight = FW_NORMAL, BOOL underline = FALSE) {
    return CreateFont(height, 0, 0, 0, weight, FALSE, underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

SIZE extent(HDC dc, const std::string& text) {
    SIZE size{};
    // The length is passed explicitly; a call that fails leaves the zeroed size.
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// Bounding box of the pixels that are not white.
RECT ink(const MemoryCanvas& canvas) {
    // Starts inverted so that the first ink pixel sets all four sides. Right and bottom end up one
    // past the last ink; with no ink the box stays inverted, with right and bottom at -1.
    RECT box{canvas.width, canvas.height, -1, -1};
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y) != kWhite) {
                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

struct TextCanvas : MemoryCanvas {
    TextCanvas(int width, int height, HFONT font) : MemoryCanvas(width, height) {
        old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    // Runs before the base destructor, while the DC still exists, so the font is out of it before
    // the DC is deleted.
    ~TextCanvas() { SelectObject(dc, old); }
    HGDIOBJ old;
};

TEST(Fonts, MetricsAndExtentsAreConsistentAndStable) {
    // The second face name differs in case alone and must find the same font.
    HFONT tahoma = makeFont("Tahoma", -12), again = makeFont("tahoma", -12), cell = makeFont("Tahoma", 16);
    HFONT bold = makeFont("Tahoma", -12, FW_SEMIBOLD);
    MemoryCanvas canvas(4, 4);
    HGDIOBJ old = SelectObject(canvas.dc, tahoma);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);  // a negative height is the character height
    const SIZE hello = extent(canvas.dc, "Hello, world"), parts = extent(canvas.dc, "Hello,"),
               rest = extent(canvas.dc, " world");
    EXPECT_GT(hello.cx, 40);
    // Widths add up across a split, so text can be measured in pieces.
    EXPECT_EQ(hello.cx, parts.cx + rest.cx);
    EXPECT_EQ(hello.cy, tm.tmHeight);
    EXPECT_EQ(extent(canvas.dc, "").cx, 0);

    SelectObject(canvas.dc, again);  // another font of the same description measures the same
    EXPECT_EQ(extent(canvas.dc, "Hello, world").cx, hello.cx);
    SelectObject(canvas.dc, cell);   // a positive height is the whole cell
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    SelectObject(canvas.dc, bold);
    EXPECT_GT(extent(canvas.dc, "Hello, world").cx, hello.cx);
    char face[LF_FACESIZE] = {};
    GetTextFace(canvas.dc, sizeof face, face);
    EXPECT_STREQ(face, "Tahoma");
    // The fonts are deleted next, and the last one must not be in the DC by then.
    SelectObject(canvas.dc, old);
    for (HFONT f : {tahoma, again, cell, bold}) DeleteObject(f);
}

TEST(Fonts, FontResourcesAreCountedPerFile) {
    const char* file = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    EXPECT_EQ(AddFontResource("no_such_font.ttf"), 0);
    EXPECT_EQ(AddFontResource(file), 1);
    // A path that differs in case counts as the same file. Two additions therefore need two
    // removals, and the third removal below fails.
    EXPECT_EQ(AddFontResource("/USR/share/fonts/truetype/dejavu/dejavuserif.TTF"), 1);
    HFONT serif = makeFont("DejaVu Serif", -14);
    MemoryCanvas canvas(4, 4);
    HGDIOBJ old = SelectObject(canvas.dc, serif);
    EXPECT_GT(extent(canvas.dc, "Serif").cx, 0);
    // The font is taken out of the DC and deleted before its file is removed.
    SelectObject(canvas.dc, old);
    DeleteObject(serif);
    EXPECT_TRUE(RemoveFontResource(file));
    EXPECT_TRUE(RemoveFontResource(file));
    EXPECT_FALSE(RemoveFontResource(file));
}

TEST(TextOut, DrawsAntialiasedInkInsideTheCellAndHonoursBackgroundModes) {
    HFONT font = makeFont("Tahoma", -12);
    TextCanvas canvas(80, 20, font);
    const SIZE size = extent(canvas.dc, "Wg");
    TextOut(canvas.dc, 5, 2, "Wg", 2);
    const RECT box = ink(canvas);
    EXPECT_GE(box.left, 5);
    EXPECT_GE(box.top, 2);
    // One extra column is allowed for ink that reaches past the measured width.
    EXPECT_LE(box.right, 5 + size.cx + 1);
    EXPECT_LE(box.bottom, 2 + size.cy);
    // Solid strokes give pure black and smoothed edges the shades between; finding both shows that
    // the text is antialiased.
    bool grey = false, black = false;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const COLORREF c = canvas.at(x, y);
            black = black || c == kBlack;
            grey = grey || (c != kBlack && c != kWhite);
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(grey);

    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    TextOut(canvas.dc, 40, 0, "Wg", 2);
    // The bottom-left corner of the cell takes the background colour, which shows that the whole
    // cell is filled; one column past the cell stays white.
    EXPECT_EQ(canvas.at(40, size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(40 + size.cx, 0), kWhite);

    // ETO_CLIPPED keeps every pixel inside the rectangle.
    MemoryCanvas clipped(80, 20);
    HGDIOBJ old = SelectObject(clipped.dc, font);
    SetBkMode(clipped.dc, TRANSPARENT);
    // Four wide letters starting at x = 2 would run well past 8 without the clip.
    RECT limit{0, 0, 8, 20};
    ExtTextOut(clipped.dc, 2, 2, ETO_CLIPPED, &limit, "WWWW", 4, nullptr);
    EXPECT_LE(ink(clipped).right, 8);
    SelectObject(clipped.dc, old);
    DeleteObject(font);
}

TEST(DrawText, PlacesLinesByTheFormatFlags) {
    HFONT font = makeFont("Tahoma", -12);
    TextCanvas canvas(200, 60, font);
    const SIZE size = extent(canvas.dc, "Mid");
    RECT r{0, 0, 200, 60};
    struct Case {
        UINT format;
        int left, top;  // where the text's cell starts
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT, 0, 0},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, (200 - size.cx) / 2, (60 - size.cy) / 2},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 200 - size.cx, 60 - size.cy},
    };
    // Ink does not begin exactly at the cell's corner. The same word drawn at (0, 0) gives that
    // gap, and subtracting it from the ink found later yields the cell's position.
    MemoryCanvas reference(200, 60);
    HGDIOBJ old = SelectObject(reference.dc, font);
    SetBkMode(reference.dc, TRANSPARENT);
    TextOut(reference.dc, 0, 0, "Mid", 3);
    const RECT at0 = ink(reference);
    for (const Case& c : cases) {
        // Wiped for each case, or ink from the previous placement would widen the box.
        RECT fill{0, 0, 200, 60};
        FillRect(canvas.dc, &fill, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT area = r;
        const int result = DrawText(canvas.dc, "Mid", -1, &area, c.format);
        const RECT box = ink(canvas);
        EXPECT_EQ(box.left - at0.left, c.left) << c.format;
        EXPECT_EQ(box.top - at0.top, c.top) << c.format;
        // With vertical alignment the result runs from the rectangle's top to the text's bottom.
        // For a cell 14 high in 60, DT_BOTTOM starts at 46 and returns 60, DT_VCENTER starts at 23
        // and returns 37; otherwise it is the text height, 14.
        EXPECT_EQ(result, (c.format & (DT_VCENTER | DT_BOTTOM)) ? c.top + size.cy : size.cy) << c.format;
    }
    SelectObject(reference.dc, old);

    // DT_CALCRECT draws nothing and writes the needed size back. The width of 60 is the wrapping
    // limit, while the height of 0 limits nothing.
    RECT calc{0, 0, 60, 0};
    const int height = DrawText(canvas.dc, "one two three four", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height % size.cy, 0);
    EXPECT_GE(height / size.cy, 2);
    EXPECT_LE(calc.right, 60);
    RECT lines{0, 0, 200, 0};
    // CR LF counts as one break and a lone LF as another, so this is three lines.
    EXPECT_EQ(DrawText(canvas.dc, "a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * size.cy);
    DeleteObject(font);
}

TEST(DrawText, PrefixesUnderlineUnlessTurnedOff) {
    HFONT font = makeFont("Tahoma", -12);
    TextCanvas canvas(100, 20, font);
    RECT calc{0, 0, 100, 20};
    DrawText(canvas.dc, "&File", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, extent(canvas.dc, "File").cx);
    // Each measurement overwrites the rectangle, so it is set up again before the next.
    calc = RECT{0, 0, 100, 20};
    DrawText(canvas.dc, "&File", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, extent(canvas.dc, "&File").cx);
    calc = RECT{0, 0, 100, 20};
    DrawText(canvas.dc, "A&&B", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.right, extent(canvas.dc, "A&B").cx);

    RECT area{0, 0, 100, 20};
    // The calls before this one just measured, so the canvas is still blank and ink below the
    // baseline comes from this text.
    DrawText(canvas.dc, "&F", -1, &area, DT_SINGLELINE);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc, &tm);
    int underline = 0;  // ink below the baseline, where an F has none
    for (int y = tm.tmAscent; y < tm.tmHeight; ++y)
        for (int x = 0; x < 20; ++x) underline += canvas.at(x, y) != kWhite;
    EXPECT_GT(underline, 0);
    DeleteObject(font);
}

TEST(DrawText, EndEllipsisCutsToTheLongestPrefixThatFits) {
    HFONT font = makeFont("Tahoma", -12);
    TextCanvas canvas(200, 20, font);
    const std::string text = "A rather long buddy name";
    // Half the full width guarantees that the text has to be cut.
    const int width = extent(canvas.dc, text).cx / 2;
    // The longest prefix that fits with "..." behind it.
    std::string expected;
    // Goes from the full 24 characters downwards, so the first prefix that fits is the longest.
    for (size_t n = text.size(); n > 0; --n)
        if (extent(canvas.dc, text.substr(0, n) + "...").cx <= width) {
            expected = text.substr(0, n) + "...";
            break;
        }
    ASSERT_FALSE(expected.empty());
    RECT area{0, 0, width, 20};
    DrawText(canvas.dc, text.c_str(), -1, &area, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    MemoryCanvas reference(200, 20);
    HGDIOBJ old = SelectObject(reference.dc, font);
    SetBkMode(reference.dc, TRANSPARENT);
    TextOut(reference.dc, 0, 0, expected.c_str(), static_cast<int>(expected.size()));
    int differences = 0;
    // Compares whole canvases, so a wrong cut, a shifted start or stray ink would each show up as
    // a difference.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) differences += canvas.at(x, y) != reference.at(x, y);
    EXPECT_EQ(differences, 0);
    EXPECT_LE(ink(canvas).right, width);

    // Text that fits is left alone; a rectangle too narrow for anything shows the dots.
    RECT wide{0, 0, 200, 20};
    DrawText(canvas.dc, "Bob", -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(wide.right, extent(canvas.dc, "Bob").cx);
    RECT narrow{0, 0, 2, 20};
    DrawText(canvas.dc, "Bob", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // The width grows past the 2 pixels given: the dots are kept even when they do not fit.
    EXPECT_EQ(narrow.right, extent(canvas.dc, "...").cx);
    SelectObject(reference.dc, old);
    DeleteObject(font);
}

}  // namespace

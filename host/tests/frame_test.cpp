// The main window's geometry as tables: resize zones and their order, the
// drawer's and the separator's limits, rubber-band edges, animation steps,
// the strip's parts, and the body's and the drawer's pieces placed and cut
// at several sizes.
#include <gtest/gtest.h>

#include <span>

#include "bitmap_files.h"
#include "frame/frame_geometry.h"
#include "frame/frame_painters.h"
#include "skin_test_support.h"
#include "testapi/gdi.h"

namespace frame {
namespace {

// Checks the geometry functions and the two painters against tables of literal expectations. The
// geometry tests call one function per case and share no state. The painting tests go through
// PieceSkin: load() turns a table of pieces into a bitmap and a skin, a painter draws that skin on
// an in-memory canvas, and pixels() copies the result for lookup by row and column. Both load()
// and the expected values take their colours from colour(), keyed by a piece's index in its table,
// so a pixel identifies the piece and the half it came from.
TEST(FrameGeometry, ResizeZonesAreTestedInTheirOrder)
{
    // The bands are ten pixels deep: x 9 is still left and 10 is not, y 471 is lower and 470 is
    // not. On the right they run from 631 to 640 inclusive, so x 640 counts although the body is
    // 640 wide.
    const int W = 640, H = 480;
    // Corners take precedence over edges: (5, 475) lies in both the left and the lower band and
    // must give kLowerLeft.
    const struct {
        int x, y, zone;
    } cases[] = {
        {0, 0, kUpperLeft},    {9, 9, kUpperLeft},   {5, 475, kLowerLeft},  {9, 471, kLowerLeft},
        {635, 475, kLowerRight}, {640, 479, kLowerRight}, {635, 5, kUpperRight}, {631, 9, kUpperRight},
        {5, 200, kLeft},       {9, 200, kLeft},      {10, 200, kNoZone},    {635, 200, kRight},
        {631, 200, kRight},    {630, 200, kNoZone},  {641, 200, kNoZone},   {300, 471, kLower},
        {300, 470, kNoZone},   {300, 5, kUpper},     {101, 0, kUpper},      {300, 9, kUpper},
        {300, 10, kNoZone},
        // The top edge's first 100 pixels move the window instead.
        {10, 5, kNoZone},      {100, 5, kNoZone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitZone(c.x, c.y, W, H), c.zone) << c.x << "," << c.y;
}

TEST(FrameGeometry, DrawerWidthAndSeparatorStayWithinTheirLimits)
{
    // The width is kept between the tab and 200. The tab's limit wins when the two conflict: with
    // a tab of 250, a width of 100 becomes 250, not 200.
    const struct {
        int width, tab, kept;
    } widths[] = {{5000, 14, 200}, {-50, 14, 14}, {14, 14, 14}, {114, 14, 114}, {201, 14, 200}, {100, 250, 250}};
    for (const auto& c : widths)
        EXPECT_EQ(clampDrawerWidth(c.width, c.tab), c.kept) << c.width;

    // The two corners of each pair differ so that picking the wrong one shows. The upper bottoms
    // are 12 and 20, giving 20 + 32 = 52. The lower tops count from the bottom of 408, so 30 and
    // 12 mean 378 and 396, giving 396 - 32 = 364.
    auto drawer = skin::test::loadSkinText(R"(<skin><component name="Drawer">
        <background name="upperleft_corner"><rect><top num="0"/><bottom num="12"/></rect></background>
        <background name="upperright_corner"><rect><top num="0"/><bottom num="20"/></rect></background>
        <background name="lowerleft_corner"><rect><top num="30" height="1"/><bottom num="0" height="1"/></rect></background>
        <background name="lowerright_corner"><rect><top num="12" height="1"/><bottom num="0" height="1"/></rect></background>
        </component></skin>)");
    const SeparatorLimits limits = separatorLimits(drawer->findComponent("Drawer"));
    EXPECT_EQ(limits.smallest, 20 + 32) << "the larger bottom of the upper corners, plus 32";
    EXPECT_EQ(limits.largest, 408 - 12 - 32) << "the larger top of the lower corners, less 32";
    // A null component counts as corners of no height, leaving just the margin of 32 at either
    // end.
    const SeparatorLimits none = separatorLimits(nullptr);
    EXPECT_EQ(none.smallest, 32);
    EXPECT_EQ(none.largest, 408 - 32);
    for (auto [stored, kept] : {std::pair{100, 100}, {-1000, 52}, {99999, 364}, {52, 52}, {364, 364}})
        EXPECT_EQ(limits.clamp(stored), kept) << stored;
    // The lower limit has to be applied last: 150 is cut to 100, then raised to 200. The opposite
    // order would end at 100.
    EXPECT_EQ((SeparatorLimits{200, 100}).clamp(150), 200) << "crossed limits keep it below the upper corners";
}

TEST(FrameGeometry, TheSeparatorBandAndTheAnimationSteps)
{
    // W 640, D 114, T 14, S 100: the band is 15 pixels either side of y 120.
    EXPECT_TRUE(onSeparator(641, 120, 640, 114, 14, 100));
    // The last accepted column is 739, as 640 + 114 - 14 = 740 begins the tab's width; y 106 is 14
    // above the centre at 20 + 100 = 120.
    EXPECT_TRUE(onSeparator(739, 106, 640, 114, 14, 100));
    EXPECT_FALSE(onSeparator(740, 120, 640, 114, 14, 100)) << "the last T pixels are not the separator";
    EXPECT_FALSE(onSeparator(640, 120, 640, 114, 14, 100)) << "the body's edge is not the drawer";
    // A distance of exactly 15 is already outside, above (105) and below (135).
    EXPECT_FALSE(onSeparator(700, 105, 640, 114, 14, 100));
    EXPECT_FALSE(onSeparator(700, 135, 640, 114, 14, 100));

    // A step is 10 pixels towards the target in either direction, but the last one lands on it:
    // 104 goes to 109 and not 114, 20 to 14 and not 10. At the target the value stays, so an
    // animation can tell that it has ended.
    for (auto [from, to, next] : {std::tuple{14, 109, 24}, {104, 109, 109}, {109, 109, 109}, {200, 109, 190},
                                  {60, 14, 50}, {20, 14, 14}, {14, 14, 14}})
        EXPECT_EQ(animationStep(from, to), next) << from << " towards " << to;
}

TEST(FrameGeometry, ARubberBandFollowsItsZoneWithinTheMinimumSize)
{
    // The band is 600 x 480. Each zone moves just its own edges, so the pointer's y is ignored for
    // kLeft and its x for kUpper; the opposite edges stay where they are.
    const RECT band{100, 100, 700, 580};
    // When the pointer would shrink the band too far, the moving edge stops at the minimum
    // measured from the fixed one: left at 700 - 500 = 200, right at 100 + 500 = 600, top at 580 -
    // 320 = 260, bottom at 100 + 320 = 420.
    const SIZE minimum{500, 320};
    const struct {
        int zone;
        POINT pointer;
        RECT moved;
    } cases[] = {
        {kLeft, {150, 300}, {150, 100, 700, 580}},
        {kLeft, {600, 300}, {200, 100, 700, 580}},  // no narrower than 500; the right edge stays
        {kRight, {900, 300}, {100, 100, 900, 580}},
        {kRight, {120, 300}, {100, 100, 600, 580}},
        {kUpper, {300, 50}, {100, 50, 700, 580}},
        {kUpper, {300, 500}, {100, 260, 700, 580}},
        {kLower, {300, 200}, {100, 100, 700, 420}},
        {kUpperLeft, {0, 0}, {0, 0, 700, 580}},
        {kUpperRight, {800, 90}, {100, 90, 800, 580}},
        {kLowerRight, {650, 430}, {100, 100, 650, 430}},
        {kLowerLeft, {90, 600}, {90, 100, 700, 600}},
        {kNoZone, {0, 0}, {100, 100, 700, 580}},
    };
    for (const auto& c : cases) {
        const RECT moved = dragBand(band, c.zone, c.pointer, minimum);
        EXPECT_TRUE(EqualRect(&moved, &c.moved)) << "zone " << c.zone << ": " << moved.left << "," << moved.top
                                                 << "," << moved.right << "," << moved.bottom;
    }
}

TEST(FrameGeometry, TheStripsPartsComeFromItsButtonsInOrder)
{
    skin::SkinControl strip;
    strip.buttons = {{0, 0, 17}, {1, 18, 17}, {2, 36, 17}};
    // The boundaries are uneven: 17 is the first x past button 0 and gives part 2, while 36, where
    // button 2 begins, still gives 2 and part 3 starts at 37.
    for (auto [x, part] : {std::pair{0, 1}, {16, 1}, {17, 2}, {36, 2}, {37, 3}, {52, 3}})
        EXPECT_EQ(stripPart(strip, x), part) << x;
    skin::SkinControl closeFirst;
    // At x 20 both entries could decide: it is past 10, which gives 3, and below 30, which would
    // give 1. List order settles it.
    closeFirst.buttons = {{2, 10, 17}, {0, 0, 30}};
    EXPECT_EQ(stripPart(closeFirst, 20), 3) << "the first button that decides wins";
    // Without buttons no entry decides, which leaves the middle part.
    EXPECT_EQ(stripPart(skin::SkinControl{}, 5), 2);
}

// A skin whose pieces are blocks of two colours, the left half of each piece
// in one and the right half in another (with 'quarters', the lower halves in
// two more), so a cut shows which end of a piece is drawn and a tile which
// part of it lies where.
class PieceSkin : public ::testing::Test {
protected:
    struct Piece {
        const char* name;
        int width, height;
        const char* destination;  // <rect> children
    };
    // Also the greatest width a piece may have; a wider one would run into its neighbour's column.
    static constexpr int kColumn = 16;  // each piece's column in the bitmap

    static COLORREF colour(int piece, bool rightHalf, bool lowerHalf = false)
    {
        // Red tells the piece, green the left or right half, blue the upper or lower. Red stays
        // within a byte up to index 17 (40 + 17 * 12 = 244), and green is at least 60, so no piece
        // can be mistaken for black.
        return RGB(40 + piece * 12, rightHalf ? 200 : 60, lowerHalf ? 180 : 100);
    }
    static int indexOf(std::span<const Piece> pieces, const char* name)
    {
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
            if (std::string(pieces[i].name) == name)
                return i;
        // A misspelt name then gives red 28, which no piece has, so the comparison fails instead
        // of matching by chance.
        return -1;
    }

    // The pieces cut from one bitmap as the backgrounds of the component;
    // 'inside' goes into the component before them.
    std::unique_ptr<skin::SkinDocument> load(const char* component, std::span<const Piece> pieces, bool quarters,
                                             const std::string& inside = "")
    {
        // The tallest piece, the drawer's tab, fills all 40 rows; a taller one would write past
        // the pixels.
        const int width = kColumn * static_cast<int>(pieces.size()), height = 40;
        std::vector<uint32_t> pixels(width * height, 0);
        std::string backgrounds;
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
            const Piece& piece = pieces[i];
            for (int y = 0; y < piece.height; ++y)
                for (int x = 0; x < piece.width; ++x) {
                    const COLORREF c = colour(i, x >= piece.width / 2, quarters && y >= piece.height / 2);
                    // Packed with red in the high byte, whereas a COLORREF has red in the lowest.
                    pixels[y * width + i * kColumn + x] = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
                }
            // Right and bottom are exclusive: the second piece, 16 wide, goes from 16 to 32.
            backgrounds += "<background name=\"" + std::string(piece.name) + "\"><source name=\"pieces\" left=\"" +
                           std::to_string(i * kColumn) + "\" top=\"0\" right=\"" +
                           std::to_string(i * kColumn + piece.width) + "\" bottom=\"" + std::to_string(piece.height) +
                           "\"/><rect>" + piece.destination + "</rect></background>";
        }
        // Written first, so that the file exists by the time the skin naming it is loaded.
        skin::test::writeBitmapFile("pieces.bmp", width, height, 24, pixels);
        return skin::test::loadSkinText("<skin><bitmap name=\"pieces\" file=\"pieces.bmp\"/><component name=\"" +
                                            std::string(component) + "\">" + inside + backgrounds +
                                            "</component></skin>",
                                        skin::hostRevision(), skin::test::scratchDirectory().string() + "/");
    }

    static std::vector<std::vector<COLORREF>> pixels(const skin::test::Canvas& canvas, int width, int height)
    {
        // A copy, so the rows stay valid after the canvas is gone.
        std::vector<std::vector<COLORREF>> rows(height, std::vector<COLORREF>(width));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                rows[y][x] = testapi::bitmapPixel(canvas.bitmap, x, y);
        return rows;
    }
};

// The body's eight pieces, 10 pixels wide on the sides and 12 tall at the
// top and bottom; the edges 16 long, so tiles and cuts show.
class BodyPieces : public PieceSkin {
protected:
    // Numbers with width="1" or height="1" count back from the right or bottom edge. At 100 x 80
    // "left" therefore covers y 12 to 68, and "upper" x 10 to 90.
    static constexpr Piece kPieces[] = {
        {"upperleft", 10, 12, R"(<left num="0"/><top num="0"/><right num="10"/><bottom num="12"/>)"},
        {"upper", 16, 12, R"(<left num="10"/><top num="0"/><right num="10" width="1"/><bottom num="12"/>)"},
        {"lower", 16, 12, R"(<left num="10"/><top num="12" height="1"/><right num="10" width="1"/><bottom num="0" height="1"/>)"},
        {"upperright", 10, 12, R"(<left num="10" width="1"/><top num="0"/><right num="0" width="1"/><bottom num="12"/>)"},
        {"left", 10, 16, R"(<left num="0"/><top num="12"/><right num="10"/><bottom num="12" height="1"/>)"},
        {"right", 10, 16, R"(<left num="10" width="1"/><top num="12"/><right num="0" width="1"/><bottom num="12" height="1"/>)"},
        {"lowerleft", 10, 12, R"(<left num="0"/><top num="12" height="1"/><right num="10"/><bottom num="0" height="1"/>)"},
        {"lowerright", 10, 12, R"(<left num="10" width="1"/><top num="12" height="1"/><right num="0" width="1"/><bottom num="0" height="1"/>)"},
    };
    static int index(const char* name) { return indexOf(kPieces, name); }
};

TEST_F(BodyPieces, PiecesArePlacedTiledAndCutAtEverySize)
{
    auto skin = load("Main Interface", kPieces, true, R"(<backcolor red="1" green="2" blue="3"/>)");
    const COLORREF back = RGB(1, 2, 3);
    // At 95 x 45 the upper edge has 75 pixels, four tiles and 11 columns, so column 7 of the last
    // tile is still its left half and column 10 its right. The left edge has 21 rows, one tile and
    // 5, and the corner follows at y 33.
    const struct {
        int width, height, x, y;
        const char* piece;  // null: the back colour
        bool rightHalf, lowerHalf;
    } cases[] = {
        // 100 x 80: 80 pixels across hold five whole tiles, 56 down three and a half.
        {100, 80, 0, 0, "upperleft", false, false},   {100, 80, 9, 11, "upperleft", true, true},
        {100, 80, 10, 2, "upper", false, false},      {100, 80, 10 + 16 * 4 + 15, 2, "upper", true, false},
        {100, 80, 90, 2, "upperright", false, false}, {100, 80, 99, 79, "lowerright", true, true},
        {100, 80, 2, 12 + 16 * 3 + 7, "left", false, false}, {100, 80, 2, 12 + 16 * 3 + 8, "lowerleft", false, false},
        {100, 80, 95, 12 + 16 + 9, "right", true, true}, {100, 80, 50, 78, "lower", true, true},
        {100, 80, 50, 40, nullptr, false, false},
        // 95 x 45: the last upper tile cut after 11 columns, the last left
        // tile after 5 rows, each showing its own beginning.
        {95, 45, 10 + 16 * 4 + 7, 2, "upper", false, false}, {95, 45, 10 + 16 * 4 + 10, 2, "upper", true, false},
        {95, 45, 85, 2, "upperright", false, false},          {95, 45, 3, 12 + 16 + 4, "left", false, false},
        {95, 45, 3, 12 + 16 + 5, "lowerleft", false, false},   {95, 45, 94, 44, "lowerright", true, true},
        {95, 45, 40, 20, nullptr, false, false},
    };
    int paintedWidth = -1, paintedHeight = -1;
    std::vector<std::vector<COLORREF>> rows;
    for (const auto& c : cases) {
        // Repaints just when the size changes, so cases of one size are best kept together; the
        // initial -1 forces the first paint.
        if (c.width != paintedWidth || c.height != paintedHeight) {
            skin::test::Canvas canvas(c.width, c.height);
            paintBody(canvas.dc, *skin, c.width, c.height);
            rows = pixels(canvas, c.width, c.height);
            paintedWidth = c.width;
            paintedHeight = c.height;
        }
        const COLORREF expected = c.piece ? colour(index(c.piece), c.rightHalf, c.lowerHalf) : back;
        EXPECT_EQ(rows[c.y][c.x], expected) << c.width << "x" << c.height << " at " << c.x << "," << c.y << ": "
                                            << (c.piece ? c.piece : "back colour");
    }
}

// The drawer's pieces: the tab, the right-hand and left-hand columns and
// the fillers between them.
class DrawerPieces : public PieceSkin {
protected:
    // The 14s in the destinations below repeat this value and must change with it.
    static constexpr int kTab = 14;
    static constexpr Piece kPieces[] = {
        {"tab", kTab, 40, R"(<left num="0"/><top num="0"/><right num="14"/><bottom num="0" height="1"/>)"},
        {"upperright_corner", 10, 12, R"(<left num="10" width="1"/><top num="0"/><right num="0" width="1"/><bottom num="12"/>)"},
        {"right", 10, 12, R"(<left num="10" width="1"/><top num="100"/><right num="0" width="1"/><bottom num="112"/>)"},
        {"upperright", 10, 16, R"(<left num="10" width="1"/><top num="12"/><right num="0" width="1"/><bottom num="12" height="1"/>)"},
        {"lowerright", 10, 16, R"(<left num="10" width="1"/><top num="12"/><right num="0" width="1"/><bottom num="12" height="1"/>)"},
        {"lowerright_corner", 10, 12, R"(<left num="10" width="1"/><top num="12" height="1"/><right num="0" width="1"/><bottom num="0" height="1"/>)"},
        {"upperleft_corner", 6, 12, R"(<left num="14"/><top num="0"/><right num="20"/><bottom num="12"/>)"},
        {"left", 6, 12, R"(<left num="14"/><top num="100"/><right num="20"/><bottom num="112"/>)"},
        {"upperleft", 6, 16, R"(<left num="14"/><top num="12"/><right num="20"/><bottom num="12" height="1"/>)"},
        {"lowerleft", 6, 16, R"(<left num="14"/><top num="12"/><right num="20"/><bottom num="12" height="1"/>)"},
        {"lowerleft_corner", 6, 12, R"(<left num="14"/><top num="12" height="1"/><right num="20"/><bottom num="0" height="1"/>)"},
        {"upper", 16, 12, R"(<left num="20"/><top num="0"/><right num="10" width="1"/><bottom num="12"/>)"},
        {"lower", 16, 12, R"(<left num="20"/><top num="12" height="1"/><right num="10" width="1"/><bottom num="0" height="1"/>)"},
        {"middle", 16, 12, R"(<left num="20"/><top num="100"/><right num="10" width="1"/><bottom num="112"/>)"},
    };
    // Deliberately unlike the top of 100 in the separator row's destinations: the row must follow
    // the separator given to the painter, not the skin's own position.
    static constexpr int kSeparator = 150;

    static int index(const char* name) { return indexOf(kPieces, name); }

    // Without quarters blue is the same throughout, so the cases tell only left from right halves.
    void SetUp() override { m_skin = load("Drawer", kPieces, false); }

    // The drawer painted at width D, 480 high.
    std::vector<std::vector<COLORREF>> paint(int width)
    {
        const int height = 480;
        skin::test::Canvas canvas(width, height);
        paintDrawer(canvas.dc, *m_skin, DrawerShape{width, kTab, kSeparator}, height);
        return pixels(canvas, width, height);
    }

    std::unique_ptr<skin::SkinDocument> m_skin;
};

TEST_F(DrawerPieces, PiecesArePlacedAndCutAtEveryWidth)
{
    const COLORREF black = RGB(0, 0, 0);
    // 20 + 150 - 6 = 164. The row is 12 high, so y 163 and 176 are black between the columns.
    const int separatorTop = 20 + kSeparator - 6;  // the separator row is centred on S
    // The right column keeps its place at D - 10 and the tab covers what falls below x 14. At D 19
    // it starts at 9 and shows columns 5 to 9, the right half alone; at D 22 it starts at 12 and
    // shows columns 2 to 9. At D 27 it starts at 17, leaving x 14 to 16 for the left column. At D
    // 60 the fillers cover x 20 to 49: one tile of 16 and 14 columns of the next.
    const struct {
        int width, x, y;
        const char* piece;  // null: black
        bool rightHalf;
    } cases[] = {
        // Closed: the tab alone, 40 rows of it from y 20; black around it.
        {14, 2, 25, "tab", false},  {14, 12, 59, "tab", true},    {14, 5, 10, nullptr, false},
        {14, 5, 61, nullptr, false},
        // Five pixels wider than the tab: the right-hand column shows its right-hand end.
        {19, 14, 25, "upperright_corner", true}, {19, 13, 25, "tab", true}, {19, 9, 25, "tab", true},
        {19, 18, separatorTop + 1, "right", true},
        {19, 16, 40, "upperright", true},        {19, 16, 300, "lowerright", true},
        {19, 16, 20 + 408 - 5, "lowerright_corner", true}, {19, 16, 20 + 408 + 5, nullptr, false},
        // Eight wider: the right column's cut moves; still no room for the left one.
        {22, 14, 25, "upperright_corner", false}, {22, 18, 25, "upperright_corner", true}, {22, 12, 25, "tab", true},
        // Thirteen wider: the left column appears, cut on its right where the right one starts.
        {27, 14, 25, "upperleft_corner", false}, {27, 16, 25, "upperleft_corner", false},
        {27, 17, 25, "upperright_corner", false}, {27, 16, separatorTop + 1, "left", false},
        {27, 16, 60, "upperleft", false},         {27, 16, 300, "lowerleft", false},
        {27, 16, 20 + 408 - 3, "lowerleft_corner", false},
        // Wide: both columns whole, the fillers between them with their last tile cut.
        {60, 19, 25, "upperleft_corner", true},   {60, 20, 25, "upper", false},
        {60, 36 + 9, 25, "upper", true},          {60, 49, 25, "upper", true},
        {60, 50, 25, "upperright_corner", false}, {60, 30, 20 + 408 - 3, "lower", true},
        {60, 30, separatorTop, "middle", true},   {60, 30, separatorTop - 1, nullptr, false},
        {60, 30, separatorTop + 12, nullptr, false}, {60, 59, separatorTop + 11, "right", true},
    };
    int paintedWidth = -1;
    std::vector<std::vector<COLORREF>> rows;
    for (const auto& c : cases) {
        if (c.width != paintedWidth) {
            rows = paint(c.width);
            paintedWidth = c.width;
        }
        const COLORREF expected = c.piece ? colour(index(c.piece), c.rightHalf) : black;
        EXPECT_EQ(rows[c.y][c.x], expected) << "D " << c.width << " at " << c.x << "," << c.y << ": "
                                            << (c.piece ? c.piece : "black");
    }
}

TEST_F(DrawerPieces, MissingPiecesAndBitmapsLeaveTheirPlaceBlack)
{
    // Two ways for a picture to be absent: "gone" is declared but its file does not exist, while
    // "pieces" is not declared in this skin at all and has an empty source, which gives tiling no
    // width to advance by.
    auto bare = skin::test::loadSkinText(R"(<skin><bitmap name="gone" file="missing.bmp"/><component name="Drawer">
        <background name="tab"><source name="gone" right="14" bottom="40"/><rect><right num="14"/><bottom num="40"/></rect></background>
        <background name="upper"><source name="pieces" right="0" bottom="0"/><rect><right num="50"/><bottom num="12"/></rect></background>
        </component></skin>)",
                                         skin::hostRevision(), skin::test::scratchDirectory().string() + "/");
    skin::test::Canvas canvas(100, 480);
    paintDrawer(canvas.dc, *bare, DrawerShape{100, 14, 100}, 480);
    // One point in the tab's place, one in the upper filler's and one where the skin defines
    // nothing.
    for (auto [x, y] : {std::pair{5, 25}, {30, 25}, {90, 200}})
        EXPECT_EQ(testapi::bitmapPixel(canvas.bitmap, x, y), RGB(0, 0, 0)) << x << "," << y;
    // Nothing is compared afterwards; the call just has to return.
    paintDrawer(canvas.dc, *bare, DrawerShape{100, 14, 100}, 0);  // no room at all
}

}  // namespace
}  // namespace frame

// Skin geometry: rectangles, regions, resize zones and bitmap pieces.
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "bitmap_files.h"
#include "geometry/skin_geometry.h"
#include "skin_test_support.h"
#include "wingdi.h"

namespace skin {
namespace {

// RECT has no comparison of its own. This one is visible only to code in this namespace, not to
// the templates behind EXPECT_EQ, so rectangles are compared inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(ResolveRect, CountsEachEdgeFromTheNearOrFarEdge)
{
    // The spec lists left, right, top, bottom, each followed by its far-edge flag, while RECT
    // lists left, top, right, bottom. In the first case left stays 10, right is 200 - 10 = 190,
    // top stays 5 and bottom is 100 - 20 = 80. In the last, 200 - INT_MIN does not fit an int, so
    // the result has to be bounded without overflowing on the way.
    const struct {
        RectSpec edges;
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
        EXPECT_TRUE(resolveRect(c.edges, c.width, c.height) == c.expected) << c.expected.left << "," << c.expected.right;
}

// The main region of the first component of a skin text, built at 200 x 100.
struct BuiltRegion {
    std::unique_ptr<SkinDocument> document;
    // Owned by this object and deleted with it; null when no region could be built.
    HRGN region = nullptr;
    // Has to be spelled out, because declaring the move constructor removes the implicit default
    // one. It also removes copying, so two objects cannot own the same handle.
    BuiltRegion() = default;
    // The source is left with a null region, so its destructor does not delete the handle that was
    // moved away.
    BuiltRegion(BuiltRegion&& other) noexcept
        : document(std::move(other.document)), region(std::exchange(other.region, nullptr)) {}
    ~BuiltRegion() { DeleteObject(region); }
};

// Wraps the region elements in a minimal skin and runs them through the real reader, so these
// tests cover parsing and building together. dx and dy shift the finished shape.
BuiltRegion buildRegions(const std::string& regions, int dx = 0, int dy = 0)
{
    BuiltRegion built;
    built.document = test::loadSkinText("<s><component name=\"c\"><mainregion>" + regions + "</mainregion></component></s>");
    built.region = regionSetToRgn(built.document->findComponent("c")->mainRegion.regions, 200, 100, dx, dy);
    return built;
}

// Takes over 'expected' and deletes it, so callers can pass a newly created region; 'actual' stays
// with its owner. A null 'actual' counts as different and is not handed to EqualRgn.
bool sameShape(HRGN actual, HRGN expected)
{
    const bool same = actual && EqualRgn(actual, expected);
    DeleteObject(expected);
    return same;
}

// Right and bottom are 0 counted from the far edge, so at 200 x 100 this gives 0, 0, 200, 100.
const char* const kWhole = "<rect><left num=\"0\"/><right num=\"0\" width=\"1\"/><top num=\"0\"/><bottom num=\"0\" height=\"1\"/></rect>";
// No far-edge flags here: the numbers are plain coordinates, 50 to 150 across and the full height
// of 100.
const char* const kInner = "<rect><left num=\"50\"/><right num=\"150\"/><top num=\"0\"/><bottom num=\"100\"/></rect>";

// The inner rectangle combined with the ellipse of the whole 200 x 100 window.
HRGN innerWithEllipse(int mode)
{
    HRGN result = CreateRectRgn(50, 0, 150, 100);
    HRGN ellipse = CreateEllipticRgn(0, 0, 200, 100);
    // CombineRgn allows the destination to be one of its sources, so no third region is needed.
    CombineRgn(result, result, ellipse, mode);
    DeleteObject(ellipse);
    // The caller owns the result; in the table below sameShape releases it.
    return result;
}

TEST(RegionSet, FirstBuildableRegionIsTheBaseAndLaterOnesCombineByTheirMode)
{
    // The combine type is 'and' whatever the variable is called. Used first, it must have no
    // effect, as a base has nothing before it to combine with.
    const std::string rectangleOr = std::string("<region type=\"rectangle\" combinetype=\"and\">") + kInner + "</region>";
    const struct {
        std::string regions;
        // Created while the table is built and deleted by sameShape, so each entry may be compared
        // only once.
        HRGN expected;
        const char* what;
    } cases[] = {
        {rectangleOr + "<region type=\"elliptic\" combinetype=\"xor\">" + kWhole + "</region>",
         innerWithEllipse(RGN_XOR),
         "the base's own mode is not used; xor cuts and adds"},
        {std::string("<region type=\"star\" combinetype=\"or\">") + kWhole + "</region>" + rectangleOr,
         CreateRectRgn(50, 0, 150, 100), "an unknown first type makes the second the base"},
        {std::string("<region type=\"rectangle\">") + "</region>" + rectangleOr, CreateRectRgn(50, 0, 150, 100),
         "a region without a rect is skipped"},
        {rectangleOr + "<region type=\"elliptic\" combinetype=\"subtract\">" + kWhole + "</region>",
         CreateRectRgn(50, 0, 150, 100), "an unknown combine type is dropped"},
        {rectangleOr + "<region type=\"Elliptic\" combinetype=\"OR\">" + kWhole + "</region>",
         innerWithEllipse(RGN_OR),
         "types and modes ignore case"},
        {std::string("<region type=\"roundrect\">") + kWhole + "</region>", CreateRoundRectRgn(0, 0, 200, 100, -1, -1),
         "a round rectangle without extras has a -1 x -1 corner"},
        {std::string("<region type=\"roundrect\">") + kWhole +
             "<extra name=\"widthellipse\" value=\"20\"/><extra name=\"heightellipse\" value=\"10\"/></region>",
         CreateRoundRectRgn(0, 0, 200, 100, 20, 10), "corner extras"},
    };
    // In the xor case the ellipse reaches beyond 50 and 150 on both sides, while the rectangle's
    // corners stick out of the ellipse, so the result differs from both shapes. The -1 x -1 corner
    // in the roundrect case is the value findRegionExtra gives for an absent extra.
    for (const auto& c : cases) {
        BuiltRegion built = buildRegions(c.regions);
        EXPECT_TRUE(sameShape(built.region, c.expected)) << c.what;
    }
}

TEST(RegionSet, OffsetShiftsEveryEdgeAndNothingBuildableGivesNull)
{
    // The offset is added after the edges are resolved: 50 + 7 = 57, 0 + 20 = 20, 150 + 7 = 157,
    // 100 + 20 = 120.
    BuiltRegion shifted = buildRegions(std::string("<region type=\"rectangle\">") + kInner + "</region>", 7, 20);
    EXPECT_TRUE(sameShape(shifted.region, CreateRectRgn(57, 20, 157, 120)));
    // The temporary lives until the end of the statement, so the handle is read before the
    // destructor runs.
    EXPECT_EQ(buildRegions("").region, nullptr);
    // A rectangle without a rect and an unknown type with one are both skipped, which leaves no
    // base at all.
    EXPECT_EQ(buildRegions("<region type=\"rectangle\"/><region type=\"hexagon\">" + std::string(kWhole) + "</region>").region,
              nullptr);
}

// Areas are tried in file order, so the small corner has to be listed before the area that covers
// the whole window.
TEST(ResizeHitTest, AnswersTheFirstAreaHoldingThePoint)
{
    auto document = test::loadSkinText(std::string(R"(<s><component name="c"><resize>)") +
                                       "<rtype type=\"lowerright\"><region type=\"rectangle\"><rect><left num=\"10\" width=\"1\"/>"
                                       "<right num=\"0\" width=\"1\"/><top num=\"10\" height=\"1\"/><bottom num=\"0\" height=\"1\"/></rect></region></rtype>"
                                       "<rtype type=\"upper\"><region type=\"rectangle\">" + kWhole + "</region></rtype>"
                                       "</resize></component></s>");
    const ResizeSpec& resize = document->findComponent("c")->resize;
    // The corner runs from 200 - 10 = 190 to 200 and from 100 - 10 = 90 to 100. The point lies in
    // both areas and the first one answers.
    EXPECT_EQ(resizeHitTest(resize, 195, 95, 200, 100), kLowerRight);
    EXPECT_EQ(resizeHitTest(resize, 5, 5, 200, 100), kUpper);  // the whole-window area answers everywhere else
    // 250 is beyond the width of 200, so not even the whole-window area holds the point.
    EXPECT_EQ(resizeHitTest(resize, 250, 5, 200, 100), kNoDirection);
    EXPECT_EQ(resizeHitTest(ResizeSpec{}, 5, 5, 200, 100), kNoDirection);
}

std::vector<PALETTEENTRY> paletteOf(const SkinBitmap& bitmap)
{
    std::vector<PALETTEENTRY> entries(256);
    // GetPaletteEntries returns how many entries it copied. Cutting the vector to that count lets
    // the tests check the palette's real size.
    entries.resize(GetPaletteEntries(bitmap.palette, 0, 256, entries.data()));
    return entries;
}

TEST(SkinBitmapLoading, PalettesFollowTheBitDepth)
{
    // Each channel gets its own formula so that swapped channels show: entry 3 has red 48, green
    // 255 - 48 = 207 and blue 3.
    std::vector<uint32_t> colours;
    for (uint32_t i = 0; i < 16; ++i)
        colours.push_back((i * 16) << 16 | (255 - i * 16) << 8 | i);
    SkinBitmap indexed;
    indexed.file = test::writeBitmapFile("indexed.bmp", 4, 2, 8, {0, 1, 2, 3, 12, 13, 14, 15}, colours);
    loadBitmap(indexed);
    ASSERT_TRUE(indexed.loaded);
    EXPECT_EQ(indexed.imageRect.right, 4);
    EXPECT_EQ(indexed.imageRect.bottom, 2);
    const std::vector<PALETTEENTRY> entries = paletteOf(indexed);
    // The palette has 256 entries although the file's table holds only 16; the loop further down
    // expects the rest to be black.
    ASSERT_EQ(entries.size(), 256u);
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(entries[i].peRed, i * 16);
        EXPECT_EQ(entries[i].peGreen, 255 - i * 16);
        EXPECT_EQ(entries[i].peBlue, i);
        EXPECT_EQ(entries[i].peFlags, 0);
    }
    for (std::size_t i = 16; i < 256; ++i)
        EXPECT_TRUE(entries[i].peRed == 0 && entries[i].peGreen == 0 && entries[i].peBlue == 0) << i;

    SkinBitmap trueColour;
    // Three pixels make 9 bytes, so this file also has padded rows.
    trueColour.file = test::writeBitmapFile("true.bmp", 3, 3, 24, std::vector<uint32_t>(9, 0x336699));
    loadBitmap(trueColour);
    ASSERT_TRUE(trueColour.loaded);
    const std::vector<PALETTEENTRY> halftone = paletteOf(trueColour);
    // Entries from 16 upwards are the ones that stay black in the indexed case. A colour among
    // them shows that this palette was not made by the same padding.
    ASSERT_GT(halftone.size(), 16u);
    EXPECT_TRUE(std::any_of(halftone.begin() + 16, halftone.end(),
                            [](const PALETTEENTRY& e) { return e.peRed || e.peGreen || e.peBlue; }));
    // Loading again replaces the handles.
    loadBitmap(trueColour);
    // The second load has to leave a usable bitmap behind, not only release the first one.
    EXPECT_TRUE(trueColour.loaded);
    EXPECT_NE(bitmapHandle(trueColour), nullptr);
}

TEST(SkinBitmapLoading, BadFilesStayUnloadedAndAreRetried)
{
    // The text starts with the BMP signature, so the two letters alone must not be enough for a
    // file to count as loaded.
    const std::string corrupt = test::writeScratchFile("corrupt.bmp", "BM this is not a bitmap");
    SkinBitmap bitmap;
    bitmap.file = corrupt;
    loadBitmap(bitmap);
    EXPECT_FALSE(bitmap.loaded);
    EXPECT_EQ(bitmapHandle(bitmap), nullptr);
    // Writes a valid image under the same name, so the same SkinBitmap finds it at the path it
    // already holds. A failed load must not be remembered as final.
    test::writeBitmapFile("corrupt.bmp", 2, 2, 24, {1, 2, 3, 4});
    loadBitmap(bitmap);
    EXPECT_TRUE(bitmap.loaded);

    // With no file name set, loading has to return quietly and leave the bitmap unloaded.
    SkinBitmap withoutFile;
    loadBitmap(withoutFile);
    EXPECT_FALSE(withoutFile.loaded);
}

TEST(ComponentBitmap, GivesThePieceWithBothRectanglesAndEmptiesThemWhenMissing)
{
    // The slash matters: the host revision appends file names directly to the directory.
    const std::string directory = test::scratchDirectory().string() + "/";
    test::writeBitmapFile("pieces.bmp", 8, 4, 24, std::vector<uint32_t>(32, 0x102030));
    auto document = test::loadSkinText(R"(<s><bitmap name="pieces" file="pieces.bmp"/><bitmap name="gone" file="gone.bmp"/>
        <component name="c">
          <background name="upper"><source name="Pieces" left="2" top="1" right="6" bottom="3"/>
            <rect><left num="10"/><right num="10" width="1"/><top num="5"/><bottom num="20" height="1"/></rect></background>
          <background name="missing"><source name="gone" left="1" top="1" right="2" bottom="2"/><rect/></background>
          <background name="norect"><source name="pieces"/></background>
        </component>
        <prefs><control name="button"><background name="flat"><source name="pieces" right="8" bottom="4"/><rect/></background></control></prefs></s>)",
                                       hostRevision(), directory);
    // Starts from values that no expected result has, so a rectangle that was never written is
    // noticed.
    RECT destination{1, 1, 1, 1}, source{1, 1, 1, 1};
    // Component and background names differ in case from the file. The destination resolves
    // against 200 x 100: right is 200 - 10 = 190 and bottom is 100 - 20 = 80.
    EXPECT_NE(getComponentBitmap(*document, "C", "UPPER", destination, source, 200, 100), nullptr);
    EXPECT_TRUE(destination == (RECT{10, 5, 190, 80}));
    EXPECT_TRUE(source == (RECT{2, 1, 6, 3}));
    // Nothing here called loadBitmap: asking for a piece loads its bitmap on demand.
    EXPECT_TRUE(document->findBitmap("pieces")->loaded);

    EXPECT_EQ(getComponentBitmap(*document, "c", "missing", destination, source, 200, 100), nullptr);
    EXPECT_TRUE(source == (RECT{1, 1, 2, 2}));  // set although the file could not be loaded
    EXPECT_FALSE(document->findBitmap("gone")->loaded);

    for (const char* background : {"norect", "nothing"}) {
        // Reset on each pass, so zeros left by the previous background cannot satisfy the check.
        destination = source = RECT{1, 1, 1, 1};
        EXPECT_EQ(getComponentBitmap(*document, "c", background, destination, source, 200, 100), nullptr);
        EXPECT_TRUE(destination == RECT{} && source == RECT{}) << background;
    }
    EXPECT_EQ(getComponentBitmap(*document, "none", "upper", destination, source, 200, 100), nullptr);

    const SkinControl* button = document->findControl("button");
    // A control resolves its pieces like a component, but takes no document argument; the reader
    // stores the owning document in it.
    EXPECT_NE(button->getBitmap("Flat", destination, source, 30, 20), nullptr);
    // An empty rect element leaves every edge at 0 from the near side, so the 30 x 20 size has no
    // influence.
    EXPECT_TRUE(destination == (RECT{0, 0, 0, 0}));
    // The source element gives only right and bottom; left and top default to 0.
    EXPECT_TRUE(source == (RECT{0, 0, 8, 4}));
    EXPECT_EQ(button->getBitmap("over", destination, source, 30, 20), nullptr);
}

}  // namespace
}  // namespace skin

// Painting skin pieces: the eight-piece frame of the default buddy skin,
// drawn into a bitmap and checked pixel by pixel against its source pieces.
#include <gtest/gtest.h>

#include "geometry/skin_geometry.h"
#include "paint/skin_painter.h"
#include "skin_test_support.h"
#include "testapi/gdi.h"
#include "wingdi.h"

namespace skin {
namespace {

// Paints the frame once, then looks up the same pieces again to work out which source pixel each
// sampled canvas pixel must equal. No expected colours are written down, so the skin's artwork can
// change without touching this test.
TEST(SkinFrame, CornersAreCopiedOnceAndEdgesTiledWithTheLastCopyCut)
{
    const std::string directory = test::defaultSkinDirectory();
    SkinDocument document;
    document.setSkinDirectory(directory);
    document.setPath(directory + "buddy.xml");
    ASSERT_EQ(document.loadSkin(), 0);
    const int width = 150, height = 236;
    test::Canvas canvas(width, height);
    paintSkinFrame(canvas.dc, document, "buddy", width, height);

    // Returns the source rectangle and fills in the destination. It must use the same width and
    // height as the painting, since far edges depend on them.
    auto piece = [&](const char* name, RECT& destination) {
        RECT source;
        EXPECT_NE(getComponentBitmap(document, "Buddy", name, destination, source, width, height), nullptr) << name;
        return source;
    };
    RECT upperDestination, rightDestination, cornerDestination, leftDestination;
    const RECT upper = piece("upper", upperDestination);
    const RECT right = piece("right", rightDestination);
    const RECT corner = piece("lowerright", cornerDestination);
    const RECT upperLeft = piece("upperleft", leftDestination);
    // The samples are compared with this one bitmap, so the pieces used here have to come from it.
    HBITMAP frame = document.findBitmap("buddyframe")->bitmap;
    const int upperWidth = upper.right - upper.left;
    const int rightHeight = right.bottom - right.top;
    // The right edge is exclusive, so the last painted column is one less. It falls in the final
    // copy, where the remainder gives the source column: with a piece 40 wide and an edge 100
    // wide, offset 99 maps to 99 % 40 = 19.
    const int lastUpperX = upperDestination.right - 1;
    // Five rows into the second copy, which is why the matching source row is right.top + 5.
    const int rightY = rightDestination.top + rightHeight + 5;
    const struct {
        int x, y, sourceX, sourceY;
    } samples[] = {
        {2, 2, upperLeft.left + 2, upperLeft.top + 2},
        {upperDestination.left + upperWidth + 5, 3, upper.left + 5, upper.top + 3},
        {lastUpperX, 4, upper.left + (lastUpperX - upperDestination.left) % upperWidth, upper.top + 4},
        {width - 3, rightY, right.left + (width - 3 - rightDestination.left), right.top + 5},
        {width - 1, height - 1, corner.right - 1, corner.bottom - 1},
    };
    for (const auto& sample : samples) {
        EXPECT_EQ(testapi::bitmapPixel(canvas.bitmap, sample.x, sample.y),
                  testapi::bitmapPixel(frame, sample.sourceX, sample.sourceY))
            << sample.x << "," << sample.y;
    }
    EXPECT_EQ(testapi::bitmapPixel(canvas.bitmap, width / 2, height / 2), RGB(0, 0, 0));  // the inside is not painted
}

}  // namespace
}  // namespace skin

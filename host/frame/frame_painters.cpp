// The body's and the drawer's pieces.
#include "frame/frame_painters.h"

#include <algorithm>

#include "frame/frame_geometry.h"
#include "geometry/skin_geometry.h"
#include "paint/skin_painter.h"

namespace frame {

void paintBody(HDC dc, skin::SkinDocument& skin, int width, int height)
{
    const skin::ComponentSkin* main = skin.findComponent("Main Interface");
    // A skin without this component gets a black body. The fill comes first so that pixels the
    // frame pieces leave uncovered still have a defined colour.
    HBRUSH back = CreateSolidBrush(main ? main->backColor.value() : 0);
    RECT body{0, 0, width, height};
    FillRect(dc, &body, back);
    DeleteObject(back);
    skin::paintSkinFrame(dc, skin, "Main Interface", width, height);
}

namespace {

// One drawer background, resolved for the drawer and moved down to it.
struct Piece {
    // A piece the skin lacks, or one with an empty source, tests false. The drawing helpers check
    // this themselves, and paintDrawer checks it where a missing piece changes the layout of its
    // row.
    HBITMAP bitmap = nullptr;
    RECT destination{};
    RECT source{};
    int width() const { return source.right - source.left; }
    int height() const { return source.bottom - source.top; }
    explicit operator bool() const { return bitmap && width() > 0 && height() > 0; }
};

// Looks up the drawer's pieces and draws them cut to a column range. It keeps a reference to the
// skin and draws through the device context it was given, so it must not outlive either.
class DrawerPieces {
public:
    DrawerPieces(HDC dc, skin::SkinDocument& skin, int width) : m_skin(skin), m_width(width), m_source(dc) {}

    // The rectangles are resolved against the drawer alone, width by 408, and then moved down by
    // 20 into window coordinates. The shift is applied even when no bitmap was found, so test the
    // piece before relying on its destination.
    Piece find(const char* name)
    {
        Piece piece;
        piece.bitmap = skin::getComponentBitmap(m_skin, "drawer", name, piece.destination, piece.source, m_width,
                                                kDrawerHeight);
        OffsetRect(&piece.destination, 0, kDrawerTop);
        return piece;
    }

    // The piece at (x, y), only where it lies from xMin to xMax; returns
    // where its drawn part starts and ends.
    std::pair<int, int> draw(const Piece& piece, int x, int y, int xMin, int xMax, int height = -1)
    {
        // Cutting the left side also moves the start in the source, so the picture stays in place
        // instead of sliding. A piece 40 wide at x 80 with xMin 100 draws from 100 to 120,
        // starting 20 pixels into its source.
        const int left = std::max(x, xMin);
        const int right = std::min(x + piece.width(), xMax);
        // Nothing to draw gives an empty span, whose two ends are equal, so callers can still use
        // either end as a row limit.
        if (!piece || right <= left)
            return {left, left};
        // A negative height, the default, means the piece's full height.
        m_source.copy(piece.bitmap, left, y, right - left, height < 0 ? piece.height() : height,
                      piece.source.left + left - x, piece.source.top);
        return {left, right};
    }

    // Copies of the piece from 'top' down to 'bottom', the last one cut, each
    // only where it lies from xMin to xMax.
    void tileDown(const Piece& piece, int x, int top, int bottom, int xMin, int xMax)
    {
        // The same sideways cut as in draw(). The source keeps its full height, so the pattern
        // repeats at the piece's own height however narrow the visible part is.
        const int left = std::max(x, xMin);
        const int right = std::min(x + piece.width(), xMax);
        if (!piece || right <= left)
            return;
        const RECT part{piece.source.left + left - x, piece.source.top, piece.source.left + right - x,
                        piece.source.bottom};
        m_source.tileDown(piece.bitmap, part, left, top, bottom - top);
    }

    // Copies of the piece from 'left' to 'right' at y, the last one cut.
    void tileAcross(const Piece& piece, int left, int right, int y)
    {
        if (piece)
            m_source.tileAcross(piece.bitmap, piece.source, left, y, right - left);
    }

private:
    skin::SkinDocument& m_skin;
    int m_width;
    skin::PieceSource m_source;
};

}  // namespace

// The order of painting matters: each column's drawn limits are kept, because the later steps use
// them to find where the left column must end and where the fillers may run.
void paintDrawer(HDC dc, skin::SkinDocument& skin, const DrawerShape& shape, int height)
{
    const int width = shape.width;
    RECT all{0, 0, width, height};
    // The buffer's pixels are undefined until painted, and the pieces need not cover all of them.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawerPieces pieces(dc, skin, width);

    const Piece tab = pieces.find("tab");
    // A closed drawer is only its tab, so painting ends here unless the drawer is wider than that.
    pieces.draw(tab, tab.destination.left, tab.destination.top, 0, width);
    if (width <= shape.tabWidth)
        return;

    // The separator row is centred on S, whatever the skin's rectangles say.
    auto rowTop = [&](const Piece& piece) { return kDrawerTop + shape.separator - piece.height() / 2; };
    const int tabWidth = shape.tabWidth;

    // Right-hand column: cut on its left where it would cover the tab.
    const Piece upperRightCorner = pieces.find("upperright_corner");
    const Piece right = pieces.find("right");
    const Piece upperRight = pieces.find("upperright");
    const Piece lowerRight = pieces.find("lowerright");
    const Piece lowerRightCorner = pieces.find("lowerright_corner");
    // With the separator at 200 and a piece 30 high, the row starts at 20 + 200 - 15 = 205 and
    // ends at 235. The column above is tiled down to 205 and the one below starts at 235, so both
    // stretch as the separator moves.
    const int rightTop = rowTop(right);
    const int rightBottom = rightTop + right.height();
    // Keeps the x where the corner's visible part starts, after the cut at the tab; the upper
    // filler ends there.
    const int topRowStart =
        pieces.draw(upperRightCorner, upperRightCorner.destination.left, upperRightCorner.destination.top, tabWidth, width)
            .first;
    const int middleRowStart = pieces.draw(right, right.destination.left, rightTop, tabWidth, width).first;
    pieces.tileDown(upperRight, upperRight.destination.left, upperRight.destination.top, rightTop, tabWidth, width);
    pieces.tileDown(lowerRight, lowerRight.destination.left, rightBottom, lowerRight.destination.bottom, tabWidth, width);
    const int bottomRowStart =
        pieces.draw(lowerRightCorner, lowerRightCorner.destination.left, lowerRightCorner.destination.top, tabWidth, width)
            .first;

    // Left-hand column: only where the drawer is wider than the tab and the
    // row's right-hand piece, cut on its right where that piece starts.
    auto fits = [&](const Piece& rowRight) { return width > tabWidth + (rowRight ? rowRight.width() : 0); };
    // A missing right-hand piece leaves its row open up to the drawer's edge. In a drawer 200
    // wide, a right-hand piece of 40 ends the left column at 160.
    auto rowEnd = [&](const Piece& rowRight) { return rowRight ? width - rowRight.width() : width; };
    const Piece upperLeftCorner = pieces.find("upperleft_corner");
    const Piece left = pieces.find("left");
    const Piece upperLeft = pieces.find("upperleft");
    const Piece lowerLeft = pieces.find("lowerleft");
    const Piece lowerLeftCorner = pieces.find("lowerleft_corner");
    // These starting values stand for rows whose left-hand piece does not fit: their filler then
    // begins just right of the tab.
    int topRowEnd = tabWidth, middleRowEnd = tabWidth, bottomRowEnd = tabWidth;
    bool lowerLeftCornerDrawn = false;
    if (fits(upperRightCorner))
        topRowEnd = pieces
                        .draw(upperLeftCorner, upperLeftCorner.destination.left, upperLeftCorner.destination.top, 0,
                              rowEnd(upperRightCorner))
                        .second;
    // Worked out apart from the right-hand row, since the two pieces may differ in height and each
    // is centred by its own.
    const int leftTop = rowTop(left);
    if (fits(right))
        middleRowEnd = pieces.draw(left, left.destination.left, leftTop, 0, rowEnd(right)).second;
    // Each row is tested against its own right-hand piece, so in a narrow drawer one row may show
    // its left part while another, with a wider right-hand piece, does not.
    if (fits(upperRight))
        pieces.tileDown(upperLeft, upperLeft.destination.left, upperLeft.destination.top, leftTop, 0,
                        rowEnd(upperRight));
    if (fits(lowerRight))
        pieces.tileDown(lowerLeft, lowerLeft.destination.left, leftTop + left.height(), lowerLeft.destination.bottom,
                        0, rowEnd(lowerRight));
    // Unlike the upper corner, this one must also exist, because the flag set below decides
    // whether the lower filler is painted at all.
    if (fits(lowerRightCorner) && lowerLeftCorner) {
        bottomRowEnd = pieces
                           .draw(lowerLeftCorner, lowerLeftCorner.destination.left, lowerLeftCorner.destination.top, 0,
                                 rowEnd(lowerRightCorner))
                           .second;
        lowerLeftCornerDrawn = true;
    }

    // Fillers between the columns.
    const Piece upper = pieces.find("upper");
    const Piece lower = pieces.find("lower");
    const Piece middle = pieces.find("middle");
    auto between = [](const Piece& piece, int start, int end) {
        return std::pair{std::max<int>(piece.destination.left, start), std::min<int>(piece.destination.right, end)};
    };
    // A filler covers its own rectangle, cut to the gap between the columns. A rectangle from 20
    // to 180 with the left piece ending at 50 and the right one starting at 160 is tiled from 50
    // to 160.
    auto [upperFrom, upperTo] = between(upper, topRowEnd, upperRightCorner ? topRowStart : width);
    pieces.tileAcross(upper, upperFrom, upperTo, upper.destination.top);
    if (lowerLeftCornerDrawn) {
        auto [lowerFrom, lowerTo] = between(lower, bottomRowEnd, lowerRightCorner ? bottomRowStart : width);
        pieces.tileAcross(lower, lowerFrom, lowerTo, lower.destination.top);
    }
    auto [middleFrom, middleTo] = between(middle, middleRowEnd, right ? middleRowStart : width);
    // The middle filler takes only its left and right limits from the skin; its height on the
    // screen follows the separator like the rest of that row.
    pieces.tileAcross(middle, middleFrom, middleTo, rowTop(middle));
}

}  // namespace frame

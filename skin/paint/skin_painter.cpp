// Piece copying and tiling for the skinned windows' painters.
#include "paint/skin_painter.h"

#include <algorithm>

#include "geometry/skin_geometry.h"

namespace skin {

// No bitmap is selected yet; m_original stays null until the first copy learns what the new memory
// context held.
PieceSource::PieceSource(HDC target)
    : m_target(target), m_memory(CreateCompatibleDC(target)), m_original(nullptr)
{
}

PieceSource::~PieceSource()
{
    // The context's own bitmap goes back first, so that no skin bitmap is still selected when the
    // context is deleted; GDI will not delete a bitmap while a context holds it.
    if (m_original)
        SelectObject(m_memory, m_original);
    DeleteDC(m_memory);
}

void PieceSource::copy(HBITMAP bitmap, int x, int y, int width, int height, int sourceX, int sourceY)
{
    if (!bitmap || width <= 0 || height <= 0)
        return;
    // Only the first selection returns the context's own bitmap. Later ones return the skin bitmap
    // of the previous copy, which must not replace m_original.
    HGDIOBJ previous = SelectObject(m_memory, bitmap);
    if (!m_original)
        m_original = previous;
    BitBlt(m_target, x, y, width, height, m_memory, sourceX, sourceY, SRCCOPY);
}

// Draws one tile from the skin, then fills the rest either from the target itself or tile by tile.
// With a step of 10 and a length of 35, doubling copies 10, 10 and 15 rows after one another,
// three blits in all; the tile loop needs four, of 10, 10, 10 and 5 rows.
void PieceSource::tileDown(HBITMAP bitmap, const RECT& source, int x, int y, int length)
{
    const int step = source.bottom - source.top;
    const int width = source.right - source.left;
    // A step of zero or less would keep both loops below from ever reaching the length.
    if (step <= 0 || length <= 0)
        return;
    copy(bitmap, x, y, width, std::min(step, length), source.left, source.top);
    // Checking the first tile is enough for doubling: should a later copy read rows below the
    // bitmap's edge, it also writes them further below that edge, where nothing is kept.
    if (!holds(RECT{x, y, x + width, y + step})) {
        for (int done = step; done < length; done += step)
            copy(bitmap, x, y + done, width, std::min(step, length - done), source.left, source.top);
        return;
    }
    // The rest doubles what is already drawn: a long edge costs a few
    // copies, not one per tile.
    for (int done = step; done < length; done *= 2)
        BitBlt(m_target, x, y + done, width, std::min(done, length - done), m_target, x, y, SRCCOPY);
}

// The same method as tileDown turned sideways: the step is the source's width, and the height
// stays that of the source whatever the destination's height is.
void PieceSource::tileAcross(HBITMAP bitmap, const RECT& source, int x, int y, int length)
{
    const int step = source.right - source.left;
    const int height = source.bottom - source.top;
    if (step <= 0 || length <= 0)
        return;
    copy(bitmap, x, y, std::min(step, length), height, source.left, source.top);
    if (!holds(RECT{x, y, x + step, y + height})) {
        for (int done = step; done < length; done += step)
            copy(bitmap, x + done, y, std::min(step, length - done), height, source.left, source.top);
        return;
    }
    // The first 'done' columns are already drawn, and a copy is never wider than that, so its
    // source and destination do not overlap.
    for (int done = step; done < length; done *= 2)
        BitBlt(m_target, x + done, y, std::min(done, length - done), height, m_target, x, y, SRCCOPY);
}

bool PieceSource::holds(const RECT& area) const
{
    // Only a bitmap in memory gives back what was drawn on it everywhere;
    // a window's context may be covered or clipped.
    if (GetObjectType(m_target) != OBJ_MEMDC)
        return false;
    BITMAP target{};
    if (!GetObject(GetCurrentObject(m_target, OBJ_BITMAP), sizeof target, &target))
        return false;
    // Right and bottom are exclusive edges, so an area ending at 100 fits a bitmap 100 pixels
    // wide.
    return area.left >= 0 && area.top >= 0 && area.right <= target.bmWidth && area.bottom <= target.bmHeight;
}

namespace {

// The eight pieces in their drawing order, each found by 'find' for the
// frame's size and drawn offset by (dx, dy).
template <class Find>
void paintFramePieces(HDC target, Find find, int dx, int dy)
{
    enum class Draw { Once, Across, Down };
    // The order matters where destinations overlap, because a later piece covers an earlier one;
    // the two lower corners come last.
    static constexpr struct {
        const char* name;
        Draw draw;
    } kPieces[] = {
        {"upperleft", Draw::Once}, {"upper", Draw::Across}, {"lower", Draw::Across}, {"upperright", Draw::Once},
        {"left", Draw::Down},      {"right", Draw::Down},   {"lowerleft", Draw::Once}, {"lowerright", Draw::Once},
    };
    // One source serves the whole frame, so the pieces share a single memory context that is
    // released on return.
    PieceSource pieces(target);
    for (const auto& piece : kPieces) {
        RECT destination, source;
        // 'find' must fill both rectangles whenever it returns a bitmap. They start uninitialised
        // and are not read when it returns null.
        HBITMAP bitmap = find(piece.name, destination, source);
        if (!bitmap)
            continue;
        OffsetRect(&destination, dx, dy);
        if (piece.draw == Draw::Across)
            pieces.tileAcross(bitmap, source, destination.left, destination.top, destination.right - destination.left);
        else if (piece.draw == Draw::Down)
            pieces.tileDown(bitmap, source, destination.left, destination.top, destination.bottom - destination.top);
        else
            pieces.copy(bitmap, destination.left, destination.top, source.right - source.left,
                        source.bottom - source.top, source.left, source.top);
    }
}

}  // namespace

void paintSkinFrame(HDC target, SkinDocument& document, std::string_view component, int width, int height)
{
    paintFramePieces(
        target,
        [&](const char* name, RECT& destination, RECT& source) {
            return getComponentBitmap(document, component, name, destination, source, width, height);
        },
        0, 0);
}

void paintControlFrame(HDC target, const SkinControl& control, int width, int height, int dx, int dy)
{
    // The lookup gets the frame's own size and the offset is added afterwards, so the pieces are
    // laid out as if the frame began at (0, 0).
    paintFramePieces(
        target,
        [&](const char* name, RECT& destination, RECT& source) {
            return control.getBitmap(name, destination, source, width, height);
        },
        dx, dy);
}

}  // namespace skin

// Scroll bar arithmetic (thumb length, thumb place, paging, dragging) and
// its double-buffered painting from the skin.
#include "widgets/skin_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "paint/skin_painter.h"

namespace skin {

// The owner's range sets the thumb length in setRange, and thumbTop turns the position into the
// thumb's place. In the other direction, a press beside the thumb moves the position by m_step,
// while a press on it starts a drag that dragTo converts back into a position. Mouse changes go to
// the owner through report. m_track follows the height given to moveTo, which therefore recomputes
// the thumb.
SkinScrollBar::SkinScrollBar(const WindowOptions& window, PositionOrigin origin)
    : ChildWindow(window), m_origin(origin)
{
}

bool SkinScrollBar::create(HWND parent, HINSTANCE instance, std::string_view className)
{
    setParent(parent, instance);
    return ChildWindow::create(className);
}

void SkinScrollBar::setRange(int range)
{
    m_range = range;
    // Each unit of overflow takes 1 % of the track from the thumb.
    const double length = m_track - static_cast<double>(m_track) * range / m_divisor;
    // The minimum is applied first and the track last, so a track of 6 gives a thumb of 6, not 10.
    // With a track of 200, a range of 40 leaves 120, and a range of 100 leaves 0, raised to 10.
    const double raised = std::max(length, static_cast<double>(m_minThumb));
    m_thumb = static_cast<int>(std::min(raised, static_cast<double>(m_track)));
    repaint();
}

// Does not report, so an owner may call it from scrolledTo without a loop. The position is stored
// unchecked; thumbTop keeps the drawn thumb within the bar.
void SkinScrollBar::setPos(int position)
{
    m_pos = position;
    repaint();
}

void SkinScrollBar::moveTo(int left, int top, int right, int bottom)
{
    ChildWindow::moveTo(left, top, right, bottom);
    m_track = bottom - top;
    setRange(m_range);
}

int SkinScrollBar::thumbTop() const
{
    const int room = height() - m_thumb;
    if (m_range == 0 || room <= 0)
        return 0;
    // With room 80, range 40 and position 10 the share is 0.25: the thumb starts at 20 counted
    // from the top, at 60 from the bottom.
    const double share = static_cast<double>(m_pos) / m_range;
    const double top = m_origin == PositionOrigin::Top ? room * share : room - room * share;
    return static_cast<int>(std::clamp(top, 0.0, static_cast<double>(room)));
}

int SkinScrollBar::clientHeight() const
{
    RECT client{0, 0, width(), height()};
    if (window())
        GetClientRect(window(), &client);
    return client.bottom - client.top;
}

void SkinScrollBar::report()
{
    if (m_owner)
        m_owner->scrolledTo(*this, m_pos);
}

LRESULT SkinScrollBar::onLButtonDown(int, int y)
{
    const int top = thumbTop();
    if (top < y && y < top + m_thumb) {
        // Keeps the thumb under the pointer: grabbed at 50 with its top at 20, it stores 30, so a
        // move to 70 asks for a top of 40.
        m_grabOffset = y - top;
        m_dragging = true;
        SetCapture(window());
        repaint();
        return 0;
    }
    const bool below = y > top;
    const bool forward = m_origin == PositionOrigin::Top ? below : !below;
    // Summed in 64 bits, so a large step cannot overflow before the clamp.
    const long long moved = static_cast<long long>(m_pos) + (forward ? m_step : -static_cast<long long>(m_step));
    m_pos = static_cast<int>(std::clamp<long long>(moved, 0, std::max(0, m_range)));
    report();
    repaint();
    return 0;
}

LRESULT SkinScrollBar::onMouseMove(int, int y)
{
    if (m_dragging)
        dragTo(y - m_grabOffset);
    return 0;
}

LRESULT SkinScrollBar::onLButtonUp(int, int y)
{
    if (!m_dragging)
        return 0;
    // Cleared before the release, so onCaptureLost does not take it for a loss.
    m_dragging = false;
    ReleaseCapture();
    dragTo(y - m_grabOffset);
    // dragTo repaints only on a changed position, but the thumb must leave its pushed image either
    // way.
    repaint();
    return 0;
}

void SkinScrollBar::onCaptureLost()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    repaint();
}

void SkinScrollBar::dragTo(int offset)
{
    const int previous = m_pos;
    const int room = clientHeight() - m_thumb;
    if (room <= 0) {
        // Nothing to drag along: a bar no longer than its thumb stays at the start.
        m_pos = 0;
        if (m_pos != previous)
            repaint();
        return;
    }
    const int limit = std::max(0, m_range);
    int along;
    const double share = static_cast<double>(offset) / room;
    // Tested before the share, which would otherwise send the thumb to the far end: y -10 arrives
    // as 65526, and less a grab offset of 30 is still 65496.
    if (offset > 60000)
        along = 0;  // the pointer is above the bar
    else if (share > 1)
        along = limit;
    else
        along = static_cast<int>(std::clamp(std::trunc(share * m_range), 0.0, static_cast<double>(limit)));
    // Inverse of thumbTop: with room 80 and range 40, offset 20 gives 10 from the top or 30 from
    // the bottom.
    m_pos = m_origin == PositionOrigin::Top ? along : limit - along;
    if (m_pos != previous) {
        repaint();
        report();
    }
}

LRESULT SkinScrollBar::onSetCursor(int, int)
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 1;
}

void SkinScrollBar::paintPieces(HDC dc, int barWidth, int barHeight)
{
    PieceSource pieces(dc);
    const int top = thumbTop();
    RECT destination, source;
    if (HBITMAP tile = m_control->getBitmap("background", destination, source, barWidth, barHeight)) {
        pieces.tileDown(tile, source, 0, 0, top);
        pieces.tileDown(tile, source, 0, top + m_thumb, barHeight - top - m_thumb);
    }
    const char* suffix = m_dragging ? "_push" : "_flat";
    int topHeight = 0;
    int bottomHeight = 0;
    if (HBITMAP piece = m_control->getBitmap(std::string("top_thumb") + suffix, destination, source, barWidth, barHeight)) {
        topHeight = source.bottom - source.top;
        pieces.copy(piece, 0, top, source.right - source.left, topHeight, source.left, source.top);
    }
    if (HBITMAP piece = m_control->getBitmap(std::string("bot_thumb") + suffix, destination, source, barWidth, barHeight)) {
        bottomHeight = source.bottom - source.top;
        pieces.copy(piece, 0, top + m_thumb - bottomHeight, source.right - source.left, bottomHeight, source.left,
                    source.top);
    }
    // A missing end piece counts as height 0, so the middle piece fills its place too.
    if (m_thumb > topHeight + bottomHeight) {
        if (HBITMAP piece = m_control->getBitmap(std::string("mid_thumb") + suffix, destination, source, barWidth, barHeight))
            pieces.tileDown(piece, source, 0, top + topHeight, m_thumb - topHeight - bottomHeight);
    }
}

void SkinScrollBar::onPaint(HDC dc)
{
    RECT client;
    GetClientRect(window(), &client);
    const int barWidth = client.right - client.left;
    const int barHeight = client.bottom - client.top;
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, barWidth, barHeight);
    HGDIOBJ previous = SelectObject(buffer, bitmap);
    if (m_control)
        paintPieces(buffer, width(), height());
    BitBlt(dc, 0, 0, barWidth, barHeight, buffer, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(buffer, previous);
    DeleteObject(bitmap);
    DeleteDC(buffer);
}

}  // namespace skin

// The frame sizer's zones and rubber band.
#include "frame/frame_sizer.h"

#include "frame/frame_geometry.h"
#include "widgets/child_window.h"

namespace frame {

void FrameSizer::track(int x, int y)
{
    // The halves arrive unsigned. With the mouse captured the pointer may be left of or above the
    // window, where 65531 stands for -5.
    x = skin::signedCoordinate(x);
    y = skin::signedCoordinate(y);
    if (!m_dragging) {
        m_zone = hitZone(x, y, width(), height());
        return;
    }
    if (m_zone == kNoZone)
        return;
    // DrawFocusRect inverts pixels, so the first call wipes the old band. It must run before
    // m_band changes, or the old outline stays on the screen.
    drawBand();
    m_band = dragBand(m_band, m_zone, POINT{m_windowRect.left + x, m_windowRect.top + y}, m_minimum);
    drawBand();
}

void FrameSizer::setCursor(int x, int y) const
{
    SetCursor(LoadCursor(nullptr, zoneCursor(m_dragging ? m_zone : hitZone(x, y, width(), height()))));
}

void FrameSizer::beginDrag()
{
    m_dragging = true;
    m_band = m_windowRect;
    // The band outlines the body alone; whoever applies the result adds the drawer's width again.
    m_band.right -= m_drawerWidth;
    SetCapture(m_window);
    if (m_zone != kNoZone)
        drawBand();
}

RECT FrameSizer::endDrag()
{
    if (m_dragging && m_zone != kNoZone)
        drawBand();  // a focus rectangle drawn twice is gone
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; a drag still marked as
    // running would be cancelled there and its band drawn again.
    m_dragging = false;
    ReleaseCapture();
    return m_band;
}

void FrameSizer::cancelDrag()
{
    if (m_dragging && m_zone != kNoZone)
        drawBand();
    // No ReleaseCapture here: the mouse already belongs to another window.
    m_dragging = false;
}

void FrameSizer::drawBand() const
{
    HDC screen = GetDC(nullptr);
    DrawFocusRect(screen, &m_band);
    ReleaseDC(nullptr, screen);
}

}  // namespace frame

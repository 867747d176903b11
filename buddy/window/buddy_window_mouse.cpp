// The buddy list window's mouse: the close box, moving by a drag anywhere
// outside the resize zones, and resizing by a rubber-band outline drawn on
// the screen.
#include "geometry/skin_geometry.h"
#include "revision/frame_geometry.h"
#include "window/buddy_window.h"
#include "window/window_geometry.h"

namespace buddy {
namespace {

// Turns left-button presses and moves into one of three operations: pressing the close box,
// dragging the window, or resizing it by an outline. onLButtonDown chooses by the pointer and by
// m_resizeZone, which earlier moves left behind, then sets a flag and takes the capture.
// onMouseMove advances the flagged operation, and onLButtonUp or onCaptureLost clears the flag.
// During a resize m_rubberRect has to match the outline on the screen.
int clientWidth(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return client.right;
}

}  // namespace

// DrawFocusRect works by XOR, so calls pair up around an unchanged m_rubberRect: the first shows
// the outline, the second removes it.
void BuddyListWindow::drawOutline()
{
    HDC screen = GetDC(nullptr);
    DrawFocusRect(screen, &m_rubberRect);
    ReleaseDC(nullptr, screen);
}

LRESULT BuddyListWindow::onMouseMove(int rawX, int rawY)
{
    const int x = skin::signedCoordinate(rawX);
    const int y = skin::signedCoordinate(rawY);
    if (m_closePressed) {
        const bool inside = inCloseBox(x, y, clientWidth(window()));
        if (inside != m_closeHot) {
            m_closeHot = inside;
            if (inside)
                m_resizeZone = kNoZone;
            repaint();
        }
    }
    // The zone is frozen while an operation runs, so a resize keeps the edge it began with
    // wherever the pointer goes.
    if (!m_resizing && !m_dragging && !m_closeHot && !m_closePressed) {
        RECT client{};
        GetClientRect(window(), &client);
        const skin::ComponentSkin* buddy = component();
        const int zone = buddy ? skin::resizeHitTest(buddy->resize, x, y, client.right, client.bottom) : kNoZone;
        // The cursor was set for this move already: show the new zone's at once.
        if (zone != m_resizeZone) {
            m_resizeZone = zone;
            SetCursor(LoadCursor(nullptr, zoneCursor(zone)));
        }
    }
    if (m_dragging) {
        RECT place;
        GetWindowRect(window(), &place);
        // The client origin moves with the window: grabbed at x 50 with the window at 200, a
        // pointer at x 58 gives 208, and then lies at x 50 again.
        const int left = place.left + x - m_dragStart.x;
        const int top = place.top + y - m_dragStart.y;
        if (left != place.left || top != place.top)
            SetWindowPos(window(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_resizing) {
        drawOutline();
        RECT place;
        GetWindowRect(window(), &place);
        POINT pointer{x, y};
        ClientToScreen(window(), &pointer);
        m_rubberRect = resizeOutline(place, pointer, m_resizeZone, kMinWidth, kMinHeight);
        drawOutline();
    }
    return 0;
}

LRESULT BuddyListWindow::onSetCursor(int, int)
{
    SetCursor(LoadCursor(nullptr, zoneCursor(m_resizeZone)));
    return 1;
}

LRESULT BuddyListWindow::onLButtonDown(int rawX, int rawY)
{
    const int x = skin::signedCoordinate(rawX);
    const int y = skin::signedCoordinate(rawY);
    activate();
    if (inCloseBox(x, y, clientWidth(window()))) {
        m_closePressed = m_closeHot = true;
        SetCapture(window());
        repaint();
        return 0;
    }
    m_closeHot = false;
    if (m_resizeZone == kNoZone) {
        m_dragging = true;
        m_dragStart = POINT{x, y};
        SetCapture(window());
        return 0;
    }
    m_resizing = true;
    SetCapture(window());
    // The outline starts on the window's own edges and is drawn at once, so the first move has one
    // to erase.
    GetWindowRect(window(), &m_rubberRect);
    drawOutline();
    return 0;
}

LRESULT BuddyListWindow::onLButtonUp(int rawX, int rawY)
{
    const int x = skin::signedCoordinate(rawX);
    const int y = skin::signedCoordinate(rawY);
    if (m_closePressed) {
        m_closePressed = false;
        ReleaseCapture();
        const bool inside = inCloseBox(x, y, clientWidth(window()));
        m_closeHot = false;
        if (inside)
            ShowWindow(window(), SW_HIDE);
        repaint();
    } else if (m_dragging) {
        m_dragging = false;
        ReleaseCapture();
    } else if (m_resizing) {
        // The flag falls before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with it
        // still set, onCaptureLost would erase the outline and the next drawOutline would bring it
        // back.
        m_resizing = false;
        ReleaseCapture();
        drawOutline();
        moveTo(m_rubberRect.left, m_rubberRect.top, m_rubberRect.right, m_rubberRect.bottom);
        applyBuddyRegion();
        repaint();
    }
    return 0;
}

void BuddyListWindow::onCaptureLost()
{
    // Another window took the mouse in the middle of an operation: it ends
    // where it is, and an outline on the screen goes with it.
    if (m_resizing)
        drawOutline();
    m_resizing = m_dragging = m_closePressed = m_closeHot = false;
}

}  // namespace buddy

// The strip's parts, presses and painting.
#include "frame/min_max_close_strip.h"

#include "frame/frame_geometry.h"
#include "paint/skin_painter.h"
#include "route.h"

namespace frame {

namespace {

// The width of a hovered part the skin's buttons do not describe.
constexpr int kWholeStrip = 53;

}  // namespace

bool MinMaxCloseStrip::create(HWND mainWindow, HINSTANCE instance)
{
    setParent(mainWindow, instance);
    return ChildWindow::create("minmaxclose");
}

int MinMaxCloseStrip::partAt(int x) const
{
    return m_control ? stripPart(*m_control, x) : kMaximize;
}

void MinMaxCloseStrip::setHover(int hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    repaint();
}

LRESULT MinMaxCloseStrip::onLButtonDown(int x, int)
{
    m_pressed = true;
    m_hover = partAt(skin::signedCoordinate(x));
    SetCapture(window());
    repaint();
    return 0;
}

LRESULT MinMaxCloseStrip::onMouseMove(int x, int y)
{
    if (!m_pressed)
        return 0;
    const int px = skin::signedCoordinate(x);
    const int py = skin::signedCoordinate(y);
    RECT client;
    GetClientRect(window(), &client);
    const bool inside = px >= client.left && px < client.right && py >= client.top && py < client.bottom;
    setHover(inside ? partAt(px) : kOutside);
    return 0;
}

LRESULT MinMaxCloseStrip::onLButtonUp(int, int)
{
    if (!m_pressed)
        return 0;
    const int part = m_hover;
    m_pressed = false;
    m_hover = kIdle;
    repaint();
    ReleaseCapture();
    act(part);
    return 0;
}

void MinMaxCloseStrip::onCaptureLost()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_hover = kIdle;
    repaint();
}

void MinMaxCloseStrip::act(int part)
{
    if (part == kMinimize) {
        // The main window hides instead when the tray icon stands in for it.
        SendMessage(parent(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (part == kMaximize) {
        toggleMaximize();
    } else if (part == kClose) {
        // Posted: destroying the main window here would destroy this strip
        // inside its own handler.
        PostMessage(parent(), WM_CLOSE, 0, 0);
    }
}

void MinMaxCloseStrip::toggleMaximize()
{
    if (m_restored) {
        GetWindowRect(parent(), &m_savedRect);
        m_restored = false;
        SendMessage(parent(), WM_MAXIMIZE_INTERFACE, 0, 0);
    } else {
        SendMessage(parent(), WM_RESTORE_INTERFACE, 0, 0);
        m_restored = true;
    }
}

LRESULT MinMaxCloseStrip::onSetCursor(int, int)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

void MinMaxCloseStrip::onPaint(HDC dc)
{
    if (!m_control)
        return;
    RECT destination, flatSource, pushSource;
    HBITMAP flat = m_control->getBitmap("flat", destination, flatSource, width(), height());
    HBITMAP push = m_control->getBitmap("push", destination, pushSource, width(), height());
    skin::PieceSource pieces(dc);
    // The whole strip unlit, then the part held down lit. A press dragged
    // off the strip (hover 0) lights nothing.
    pieces.copy(flat, 0, 0, flatSource.right - flatSource.left, flatSource.bottom - flatSource.top, flatSource.left,
                flatSource.top);
    if (!m_pressed || m_hover == kOutside)
        return;
    int offset = 0, size = kWholeStrip;
    for (const skin::ControlButton& button : m_control->buttons) {
        if (button.num + 1 == m_hover) {
            offset = button.offset;
            size = button.size;
            break;
        }
    }
    pieces.copy(push, offset, 0, size, pushSource.bottom - pushSource.top, pushSource.left + offset, pushSource.top);
}

}  // namespace frame

// Skinned push button: state machine over capture, and painting from the skin.
#include "widgets/skin_button.h"

#include "geometry/skin_geometry.h"
#include "paint/skin_painter.h"

namespace skin {

// Mouse messages move the button between flat, hover and pushed, and m_state decides which image
// onPaint draws. m_pressed marks a press whose release the owner has not been told of yet,
// m_captured a capture the button holds. Both are down before the button gives the capture up,
// which lets onCaptureLost tell that from a real loss. Set the control before create, which shapes
// the window from it, or call applyRegion afterwards.
ButtonOptions dccButtonOptions()
{
    return ButtonOptions{HoverTracking::NoCapture, HoverImage::FlatOnly};
}

SkinButton::SkinButton(const WindowOptions& window, const ButtonOptions& button)
    : ChildWindow(window), m_options(button)
{
}

bool SkinButton::create(HWND parent, HINSTANCE instance, HCURSOR cursor, std::string_view className)
{
    setParent(parent, instance);
    m_cursor = cursor;
    const bool created = ChildWindow::create(className);
    applyRegion();
    return created;
}

void SkinButton::applyRegion()
{
    if (!m_control)
        return;
    HRGN shape = regionSetToRgn(m_control->mainRegion.regions, width(), height());
    if (!shape)
        return;
    // The system owns a region once a window has taken it, so it is deleted here only when there
    // is no window.
    if (window())
        SetWindowRgn(window(), shape, TRUE);
    else
        DeleteObject(shape);
}

bool SkinButton::inside(int x, int y) const
{
    const int px = signedCoordinate(x);
    const int py = signedCoordinate(y);
    RECT client{0, 0, width(), height()};
    if (window())
        GetClientRect(window(), &client);
    // Right and bottom are exclusive: at width 20, x 19 is inside and x 20 is not.
    return px >= client.left && px < client.right && py >= client.top && py < client.bottom;
}

void SkinButton::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    repaint();
}

LRESULT SkinButton::onMouseMove(int x, int y)
{
    if (m_options.hover == HoverTracking::NoCapture) {
        if (!m_pressed)
            setState(inside(x, y) ? kHover : kFlat);
        return 0;
    }
    // Without the capture, moves beyond the window would not arrive and the hover image would
    // stay.
    if (!m_captured) {
        SetCapture(window());
        m_captured = true;
    }
    if (inside(x, y)) {
        setState(m_pressed ? kPushed : kHover);
    } else if (m_pressed) {
        setState(kFlat);
    } else {
        m_captured = false;
        ReleaseCapture();
        setState(kFlat);
    }
    return 0;
}

LRESULT SkinButton::onLButtonDown(int, int)
{
    SetCapture(window());
    m_captured = m_pressed = true;
    m_state = kPushed;
    repaint();
    // The owner is called last, when the state already reads as pressed.
    if (m_owner)
        m_owner->buttonPressed(*this);
    return 0;
}

LRESULT SkinButton::onLButtonUp(int x, int y)
{
    // Remembered because a release without a press here must not reach the owner.
    const bool wasPressed = m_pressed;
    m_captured = m_pressed = false;
    ReleaseCapture();
    m_state = kFlat;
    if (!inside(x, y)) {
        repaint();
        if (wasPressed && m_owner)
            m_owner->buttonReleased(*this, ReleasePlace::Outside);
        return 0;
    }
    m_state = kHover;
    repaint();
    if (wasPressed && m_owner)
        m_owner->buttonReleased(*this, ReleasePlace::Inside);
    // The release above dropped the capture, so hovering takes it again to notice the pointer
    // leaving.
    if (m_options.hover == HoverTracking::CaptureWhileHovered && window()) {
        SetCapture(window());
        m_captured = true;
    }
    return 0;
}

void SkinButton::onCaptureLost()
{
    if (!m_captured)
        return;  // our own release
    const bool wasPressed = m_pressed;
    m_captured = m_pressed = false;
    setState(kFlat);
    if (wasPressed && m_owner)
        m_owner->buttonReleased(*this, ReleasePlace::CaptureLost);
}

LRESULT SkinButton::onSetCursor(int, int)
{
    SetCursor(m_cursor ? m_cursor : LoadCursorA(nullptr, IDC_ARROW));
    return 1;
}

void SkinButton::onPaint(HDC dc)
{
    RECT client;
    GetClientRect(window(), &client);
    // A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue.
    HBRUSH blue = CreateSolidBrush(0xFF0000);
    FillRect(dc, &client, blue);
    DeleteObject(blue);
    if (!m_control)
        return;
    const char* image = m_state == kPushed ? "push" : "flat";
    if (m_state == kHover && m_options.image == HoverImage::OverWhenPresent && m_control->findBackground("over"))
        image = "over";
    RECT destination, source;
    HBITMAP bitmap = m_control->getBitmap(image, destination, source, width(), height());
    PieceSource pieces(dc);
    pieces.copy(bitmap, destination.left, destination.top, destination.right - destination.left,
                destination.bottom - destination.top, source.left, source.top);
}

}  // namespace skin

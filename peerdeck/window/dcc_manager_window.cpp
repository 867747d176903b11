// The DCC window: skin, children and their layout, frame painting, hit
// zones, moving and outline resizing, and its place in peerdeck.ini.
#include "window/dcc_manager_window.h"

#include <algorithm>

#include "geometry/skin_geometry.h"
#include "paint/skin_painter.h"
#include "revision/buddy_revision.h"
#include "revision/frame_geometry.h"
#include "window/window_status.h"

namespace peerdeck {
namespace {

constexpr char kComponent[] = "Peerdeck";
constexpr char kCloseButtonClass[] = "peerdeck close button";
constexpr char kScrollUpClass[] = "Peerdeck Scroll Up Button";
constexpr char kScrollDownClass[] = "Peerdeck Scroll Down Button";
constexpr char kScrollBarClass[] = "Peerdeck Scroll Bar";
// DccListWindow tests for these ids as plain numbers when a button is pressed or released, so both
// places must agree.
constexpr int kCloseButtonId = 2;
constexpr int kScrollUpId = 3;
constexpr int kScrollDownId = 4;

skin::WindowOptions managerOptions()
{
    skin::WindowOptions options = skin::dccWindowOptions();
    options.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // Created hidden; initialise() shows the window at the end, once it has its place, shape and
    // children.
    options.showCommand = SW_HIDE;
    return options;
}

LPCSTR zoneCursor(int zone)
{
    switch (zone) {
    case kZoneUpperLeft:
    case kZoneLowerRight: return IDC_SIZENWSE;
    case kZoneUpper:
    case kZoneLower: return IDC_SIZENS;
    case kZoneUpperRight:
    case kZoneLowerLeft: return IDC_SIZENESW;
    case kZoneLeft:
    case kZoneRight: return IDC_SIZEWE;
    // The move and close zones have no cursor of their own and get the arrow.
    default: return IDC_ARROW;
    }
}

// DrawFocusRect inverts pixels, so drawing the same rectangle a second time removes it. Each
// outline drawn must therefore be drawn again unchanged before it is dropped.
void drawOutline(const RECT& outline)
{
    HDC screen = GetDC(nullptr);
    DrawFocusRect(screen, &outline);
    ReleaseDC(nullptr, screen);
}

// Black stands in when the control or the named colour is missing from the skin.
COLORREF colourOf(const skin::SkinControl* control, const char* name)
{
    const skin::SkinColor* colour = control ? control->findColor(name) : nullptr;
    return colour ? colour->value() : RGB(0, 0, 0);
}

}  // namespace

// The zones overlap and the first match wins, so the order of the tests is part of the result: the
// close box first, corners before the edges they lie on, and moving for whatever is left.
int hitZone(int x, int y, int width, int height)
{
    // In a window 200 wide this is x 185 to 193 and y 6 to 13. A point at (195, 8) is just outside
    // it and falls through to the right edge.
    if (width - 16 < x && x < width - 6 && 5 < y && y < 14)
        return kZoneClose;
    // The lower corners are 10 pixel squares, while the upper ones are only 5 high. Testing
    // kZoneLower before them would hide both lower corners.
    if (x > width - 10 && y > height - 10)
        return kZoneLowerRight;
    if (x < 10 && y > height - 10)
        return kZoneLowerLeft;
    if (y > height - 10)
        return kZoneLower;
    if (x < 10 && y < 5)
        return kZoneUpperLeft;
    if (x > width - 10 && y < 5)
        return kZoneUpperRight;
    if (y < 5)
        return kZoneUpper;
    if (x < 10)
        return kZoneLeft;
    if (x > width - 10)
        return kZoneRight;
    return kZoneMove;
}

DccManagerWindow::DccManagerWindow(const EngineLink& engine)
    : skin::ChildWindow(managerOptions()),
      m_skin(buddy::skinRevision()),
      m_closeButton(buddy::widgetOptions(), skin::dccButtonOptions()),
      m_scrollUpButton(buddy::widgetOptions(), skin::dccButtonOptions()),
      m_scrollDownButton(buddy::widgetOptions(), skin::dccButtonOptions()),
      m_scrollBar(buddy::widgetOptions(), skin::PositionOrigin::Bottom),
      m_list(engine)
{
}

// The directories, the module and the host window must be set before this call. File names are
// appended directly, so both directories have to end in a separator.
void DccManagerWindow::initialise()
{
    m_iniPath = m_userDirectory + "peerdeck.ini";
    m_skin.storeSkinDir(m_skinDirectory);
    m_skin.setPath(m_skinDirectory + "peerdeck.xml");
    // Nothing can be laid out without the skin, so a failed load reports the error and ends the
    // process instead of returning.
    if (m_skin.loadSkin() != 0) {
        MessageBox(m_hostWindow, "Peerdeck: Tessivar has had a catastrophic failure, exiting", "SKIN FILE ERROR",
                   MB_OK);
        ExitProcess(static_cast<UINT>(-6));
    }
    // The list and its scroll bar are joined before the list window exists, because createList()
    // already updates the bar.
    m_scrollBar.setOwner(&m_list);
    m_scrollBar.setRange(0);
    m_list.setSkin(&m_skin);
    m_list.setScrollBar(&m_scrollBar);
    setParent(nullptr, m_module);
    create(kClassName);
    createChildren();
    const WindowStatus status = readWindowStatus(m_iniPath, rect());
    skin::ChildWindow::moveTo(status.left, status.top, status.left + status.width, status.top + status.height);
    // The children were first placed at the size the window was created with; now that the stored
    // size is set, they and the window's shape are worked out again. The list window itself is
    // created in this call.
    layoutChildren();
    applyShape();
    // Shown last, so that the window does not appear before it is shaped and filled.
    if (status.visible && window())
        ShowWindow(window(), SW_SHOW);
}

const skin::IControl* DccManagerWindow::icontrol(const char* name) const
{
    const skin::ComponentSkin* component = m_skin.findComponent(kComponent);
    return component ? component->findIControl(name) : nullptr;
}

// Goes from the placement in this window's component to the control that gives its look. Null when
// the placement, its source name or the control is missing.
const skin::SkinControl* DccManagerWindow::sourceOf(const char* name) const
{
    const skin::IControl* placed = icontrol(name);
    return placed && placed->source ? m_skin.findControl(*placed->source) : nullptr;
}

void DccManagerWindow::createChildren()
{
    struct Button {
        skin::SkinButton& button;
        const char* icontrol;
        const char* className;
        int id;
        HCURSOR cursor;
    };
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const Button buttons[] = {
        {m_closeButton, "close", kCloseButtonClass, kCloseButtonId, nullptr},
        {m_scrollUpButton, "scrollup", kScrollUpClass, kScrollUpId, arrow},
        {m_scrollDownButton, "scrolldown", kScrollDownClass, kScrollDownId, arrow},
    };
    const SIZE client = clientSize();
    for (const Button& made : buttons) {
        made.button.setId(made.id);
        made.button.setControl(sourceOf(made.icontrol));
        // Clicks are reported to the list, not to this window; the list scrolls, or hides its
        // parent for the close button.
        made.button.setOwner(&m_list);
        // Placed first, so that the shape is built at the button's size.
        const skin::IControl* placed = icontrol(made.icontrol);
        if (placed && placed->rect) {
            const RECT r = skin::resolveRect(*placed->rect, client.cx, client.cy);
            made.button.moveTo(r.left, r.top, r.right, r.bottom);
        }
        made.button.create(window(), m_module, made.cursor, made.className);
        // A control the skin marks as invisible is still created, then hidden, so later layout can
        // treat it like the others.
        if (placed && !placed->visible && made.button.window())
            ShowWindow(made.button.window(), SW_HIDE);
    }
    m_scrollBar.setSkinElement(sourceOf("scrollbar"));
    m_scrollBar.create(window(), m_module, kScrollBarClass);
    if (const skin::IControl* placed = icontrol("scrollbar"); placed && !placed->visible && m_scrollBar.window())
        ShowWindow(m_scrollBar.window(), SW_HIDE);
}

// Runs at start and after each resize. A child without a rectangle in the skin keeps the place it
// has.
void DccManagerWindow::layoutChildren()
{
    const SIZE client = clientSize();
    auto placeOf = [&](const char* name, RECT& r) {
        const skin::IControl* placed = icontrol(name);
        if (!placed || !placed->rect)
            return false;
        r = skin::resolveRect(*placed->rect, client.cx, client.cy);
        return true;
    };
    RECT r{};
    const skin::SkinControl* listLook = sourceOf("list");
    // Set before the list can be created below, so that its first paint has the skin's colours.
    m_list.setColours(ListColours{colourOf(listLook, "hover-fore"), colourOf(listLook, "select-back"),
                                  colourOf(listLook, "select-fore"), colourOf(listLook, "normal-back"),
                                  colourOf(listLook, "normal-fore")});
    // Must come before createList(), which sizes the list from this rectangle. On later runs the
    // window exists and moveTo() itself lays the rows out again.
    if (placeOf("list", r))
        m_list.moveTo(r.left, r.top, r.right, r.bottom);
    if (!m_list.window() && window()) {
        m_list.setParent(window(), m_module);
        m_list.createList();
    }
    // Read after the list has been placed, since placing it changes the number of visible rows; a
    // step is then one screenful.
    m_scrollBar.setStep(m_list.visibleRows());
    if (placeOf("close", r)) {
        m_closeButton.moveTo(r.left, r.top, r.right, r.bottom);
        // The region belongs to a size, so it is renewed after the move.
        m_closeButton.applyRegion();
    }
    if (placeOf("scrollbar", r))
        m_scrollBar.moveTo(r.left, r.top, r.right, r.bottom);
    for (auto [button, name] : {std::pair{&m_scrollUpButton, "scrollup"}, std::pair{&m_scrollDownButton, "scrolldown"}})
        if (placeOf(name, r)) {
            button->moveTo(r.left, r.top, r.right, r.bottom);
            button->applyRegion();
        }
    for (skin::ChildWindow* child : {static_cast<skin::ChildWindow*>(&m_closeButton),
                                     static_cast<skin::ChildWindow*>(&m_scrollBar),
                                     static_cast<skin::ChildWindow*>(&m_scrollUpButton),
                                     static_cast<skin::ChildWindow*>(&m_scrollDownButton)})
        child->repaint();
}

void DccManagerWindow::applyShape()
{
    const skin::ComponentSkin* component = m_skin.findComponent(kComponent);
    if (!component || !window())
        return;
    const SIZE client = clientSize();
    // Once SetWindowRgn succeeds the system owns the region, so it is not deleted here. Without a
    // region the window keeps the shape it had.
    if (HRGN shape = skin::regionSetToRgn(component->mainRegion.regions, client.cx, client.cy))
        SetWindowRgn(window(), shape, TRUE);
}

SIZE DccManagerWindow::clientSize() const
{
    RECT client{0, 0, width(), height()};
    if (window())
        GetClientRect(window(), &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

// The real place on screen; the stored rectangle serves only until the window exists.
RECT DccManagerWindow::screenRect() const
{
    RECT placed = rect();
    if (window())
        GetWindowRect(window(), &placed);
    return placed;
}

void DccManagerWindow::toggleVisible()
{
    if (window())
        ShowWindow(window(), IsWindowVisible(window()) ? SW_HIDE : SW_SHOW);
}

void DccManagerWindow::setAlwaysOnTop(bool onTop)
{
    if (window())
        SetWindowPos(window(), onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DccManagerWindow::hideAll()
{
    if (!window())
        return;
    // Saved before hiding, as the stored visible flag would otherwise be false every time.
    writeWindowStatus(m_iniPath, screenRect(), IsWindowVisible(window()) != FALSE);
    ShowWindow(window(), SW_HIDE);
}

void DccManagerWindow::onPaint(HDC dc)
{
    const SIZE client = clientSize();
    skin::paintSkinFrame(dc, m_skin, kComponent, client.cx, client.cy);
}

LRESULT DccManagerWindow::onSetCursor(int, int)
{
    // The cursor is asked for before the move arrives: take the zone under it now.
    if (!m_sizing && !m_moving) {
        POINT pointer{};
        GetCursorPos(&pointer);
        ScreenToClient(window(), &pointer);
        const SIZE client = clientSize();
        m_zone = hitZone(pointer.x, pointer.y, client.cx, client.cy);
    }
    SetCursor(LoadCursor(nullptr, zoneCursor(m_zone)));
    // A non-zero result ends the handling of the message, so the default cursor is not put back.
    return 1;
}

LRESULT DccManagerWindow::onMouseMove(int rawX, int rawY)
{
    // With the mouse captured the pointer may be left of or above the client area, where
    // coordinates are negative.
    const POINT point{skin::signedCoordinate(rawX), skin::signedCoordinate(rawY)};
    if (m_moving) {
        const RECT placed = screenRect();
        // Moves the window until the grabbed point is under the pointer again. Grabbed at x 40
        // with the window at 100, a pointer at client x 47 gives 107, after which the pointer is
        // back at 40.
        const int left = placed.left + point.x - m_grab.x;
        const int top = placed.top + point.y - m_grab.y;
        if (left != placed.left || top != placed.top)
            SetWindowPos(window(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    if (m_sizing) {
        POINT pointer = point;
        ClientToScreen(window(), &pointer);
        dragOutline(pointer);
        return 0;
    }
    const SIZE client = clientSize();
    m_zone = hitZone(point.x, point.y, client.cx, client.cy);
    // Repaints only when the pointer enters or leaves the close box during a press, not on each
    // move.
    if (m_closePressed && m_closeHot != (m_zone == kZoneClose)) {
        m_closeHot = m_zone == kZoneClose;
        repaint();
    }
    return 0;
}

void DccManagerWindow::dragOutline(POINT pointer)
{
    // Removes the previous outline, so m_outline must be exactly what was last drawn.
    drawOutline(m_outline);
    // Each moving edge follows the pointer until the window is at its minimum.
    const RECT r = buddy::resizeOutline(screenRect(), pointer, m_zone, kMinWidth, kMinHeight);
    drawOutline(r);
    m_outline = r;
}

// Starts one of three actions, chosen by zone: a close press, a move or a resize. Each captures
// the mouse, so that the release arrives even when it happens outside the window.
LRESULT DccManagerWindow::onLButtonDown(int rawX, int rawY)
{
    m_list.activate();
    const POINT point{skin::signedCoordinate(rawX), skin::signedCoordinate(rawY)};
    const SIZE client = clientSize();
    m_zone = hitZone(point.x, point.y, client.cx, client.cy);
    if (m_zone == kZoneClose) {
        m_closePressed = m_closeHot = true;
        SetCapture(window());
        repaint();
    } else if (m_zone == kZoneMove) {
        m_moving = true;
        m_grab = point;
        SetCapture(window());
    } else {
        m_sizing = true;
        SetCapture(window());
        m_outline = screenRect();
        // This first drawing is the one dragOutline() removes on the first move, or onLButtonUp if
        // there is none.
        drawOutline(m_outline);
    }
    return 0;
}

LRESULT DccManagerWindow::onLButtonUp(int, int)
{
    if (m_closePressed) {
        m_closePressed = m_closeHot = false;
        ReleaseCapture();
    } else if (m_moving) {
        m_moving = false;
        ReleaseCapture();
    } else if (m_sizing) {
        m_sizing = false;
        ReleaseCapture();
        // The outline goes before the window changes, while the pixels under it are still those it
        // inverted.
        drawOutline(m_outline);
        skin::ChildWindow::moveTo(m_outline.left, m_outline.top, m_outline.right, m_outline.bottom);
        // The shape and the children depend on the client size, so both follow the move.
        applyShape();
        layoutChildren();
    }
    repaint();
    return 0;
}

LRESULT DccManagerWindow::onMouseWheel(int)
{
    const MSG& wheel = currentMessage();
    // Passes on the original parameters of the message, not the decoded delta, so that the list
    // handles the wheel as if it had received it itself.
    if (m_list.window())
        SendMessage(m_list.window(), WM_MOUSEWHEEL, wheel.wParam, wheel.lParam);
    return 0;
}

LRESULT DccManagerWindow::onSetFocus()
{
    // Hands the focus on to the list; nothing happens while this window is hidden.
    m_list.activate();
    return 0;
}

}  // namespace peerdeck

// The frame's region, painting, mouse handling and layout.
#include "frame/main_frame.h"

#include <algorithm>

#include "component_placement.h"
#include "geometry/skin_geometry.h"
#include "route.h"

namespace frame {

namespace {

RECT windowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Paints into an off-screen bitmap of width x height, then copies it to (x, 0).
template <class Paint>
void buffered(HDC target, int x, int width, int height, Paint paint)
{
    // A part with no area, such as a drawer of width 0, has nothing to paint.
    if (width <= 0 || height <= 0)
        return;
    HDC memory = CreateCompatibleDC(target);
    // The bitmap is made to match the target, not the memory context, which starts out with a
    // monochrome bitmap and would give a monochrome copy.
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    HGDIOBJ original = SelectObject(memory, bitmap);
    paint(memory);
    BitBlt(target, x, 0, width, height, memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a context cannot be deleted, so the original goes back first.
    SelectObject(memory, original);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

}  // namespace

MainFrame::MainFrame(skin::SkinDocument& skin, ComponentRegistry& registry, HWND mainWindow, HINSTANCE instance)
    : m_skin(skin), m_registry(registry), m_window(mainWindow), m_instance(instance), m_drawer(skin, registry)
{
    // A skin's minimum never asks for more than the screen.
    if (const skin::ComponentSkin* main = skin.findComponent("Main Interface"))
        m_minimum = SIZE{std::clamp(main->minX, 0, GetSystemMetrics(SM_CXSCREEN)),
                         std::clamp(main->minY, 0, GetSystemMetrics(SM_CYSCREEN))};
    m_drawer.setWindow(mainWindow, instance);
    m_sizer.setWindow(mainWindow);
    m_sizer.setMinSize(m_minimum);
}

// Returns the width the drawer really took, which may differ from the one asked for. Neither the
// sizer nor the window's region is touched; create() passes the width on to both.
int MainFrame::setDrawer(int width, int separator)
{
    m_drawer.setWidth(width);
    m_drawer.setSeparator(separator);
    // What the user sees decides: a drawer stored wide open is open.
    m_drawer.setOpen(m_drawer.width() >= kDrawerOpenWidth);
    return m_drawer.width();
}

void MainFrame::create()
{
    // The sizer has to know the window and the drawer's width first: the region and the strip's
    // place below are both computed from the body size it reports.
    m_sizer.setWindowRect(windowRect(m_window));
    m_sizer.setDrawerWidth(m_drawer.width());
    updateWindowRegion();

    const skin::ComponentSkin* main = m_skin.findComponent("Main Interface");
    const skin::IControl* minmax = main ? main->findIControl("minmax") : nullptr;
    m_strip.setSkinElement(minmax && minmax->source ? m_skin.findControl(*minmax->source) : nullptr);
    const RECT place = mainControlRect("minmax");
    m_strip.moveTo(place.left, place.top, place.right, place.bottom);
    m_strip.create(m_window, m_instance);
    // The strip's window is made even when the skin hides it, and is then only taken off the
    // screen.
    if (m_strip.window() && !(minmax && minmax->visible))
        ShowWindow(m_strip.window(), SW_HIDE);
}

RECT MainFrame::mainControlRect(const char* name, bool* visible) const
{
    const skin::ComponentSkin* main = m_skin.findComponent("Main Interface");
    const skin::IControl* control = main ? main->findIControl(name) : nullptr;
    // Reported before the rectangle is checked, so a caller learns the visibility even of a
    // control that has no rectangle.
    if (visible)
        *visible = control && control->visible;
    if (!control || !control->rect)
        return RECT{};
    // The children placed by the skin stay within the body.
    const RECT resolved = skin::resolveRect(*control->rect, m_sizer.width(), m_sizer.height());
    const RECT body{0, 0, m_sizer.width(), m_sizer.height()};
    RECT inside{};
    // In a body 400 wide, a control from 380 to 420 is cut to 380 to 400. One wholly outside comes
    // back as an empty rectangle, the same answer as for a missing control.
    IntersectRect(&inside, &resolved, &body);
    return inside;
}

// Returns true when the message is dealt with and result holds its answer; false leaves it to the
// caller.
bool MainFrame::handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        paintMainWindow(dc);
        EndPaint(m_window, &paint);
        return true;
    }
    case WM_ERASEBKGND:
        result = 1;  // every pixel is painted: nothing to erase
        return true;
    case WM_NCHITTEST:
        result = hitTest(lParam);
        return true;
    case WM_SETCURSOR:
        result = setCursor(wParam);
        // A zero answer means the pointer is over another window, so the message is passed on as
        // unhandled.
        return result != 0;
    case WM_MOUSEMOVE:
        mouseMove(LOWORD(lParam), HIWORD(lParam));
        return true;
    case WM_LBUTTONDOWN:
        leftDown(LOWORD(lParam), HIWORD(lParam));
        return true;
    case WM_LBUTTONUP:
        leftUp();
        return true;
    case WM_LBUTTONDBLCLK:
        doubleClick(skin::signedCoordinate(LOWORD(lParam)), skin::signedCoordinate(HIWORD(lParam)));
        return true;
    case WM_NCLBUTTONDBLCLK: {
        // The body answers as its caption, so its double clicks come here.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Non-client mouse messages carry screen coordinates, while WM_LBUTTONDBLCLK carries
        // client ones; doubleClick() expects the latter.
        ScreenToClient(m_window, &point);
        doubleClick(point.x, point.y);
        return true;
    }
    case WM_CAPTURECHANGED:
        captureLost(reinterpret_cast<HWND>(lParam));
        return true;
    case WM_MOVE:
        // The sizer turns client points into screen points through this rectangle, so a stale one
        // would put the rubber band in the wrong place.
        m_sizer.setWindowRect(windowRect(m_window));
        m_sizer.setDrawerWidth(m_drawer.width());
        InvalidateRect(m_window, nullptr, FALSE);
        return true;
    case WM_TIMER:
        // Timers other than the drawer's two are left to the caller.
        if (wParam != Drawer::kClosingTimer && wParam != Drawer::kOpeningTimer)
            return false;
        // The body's width is taken before the step and handed on, so an animation moves only the
        // window's right edge and the body keeps its size.
        if (const int bodyWidth = m_sizer.width(); m_drawer.step(wParam))
            drawerResized(bodyWidth);
        return true;
    case WM_MAXIMIZE_INTERFACE:
        maximize();
        return true;
    case WM_RESTORE_INTERFACE:
        restore();
        return true;
    default:
        return false;
    }
}

// Joins the body's and the drawer's outlines into one window shape and gives the window the
// matching size. The sizer's rectangle and drawer width must be up to date, since everything here
// is measured from them.
void MainFrame::updateWindowRegion()
{
    const int width = m_sizer.width();
    const int height = m_sizer.height();
    const skin::ComponentSkin* main = m_skin.findComponent("Main Interface");
    const skin::ComponentSkin* drawer = m_skin.findComponent("drawer");
    HRGN body = main ? skin::regionSetToRgn(main->mainRegion.regions, width, height) : nullptr;
    // The drawer's outline is resolved for its own size, then placed to the right of the body and
    // 20 pixels down.
    HRGN shape = drawer ? skin::regionSetToRgn(drawer->mainRegion.regions, m_drawer.width(), kDrawerHeight, width,
                                               kDrawerTop)
                        : nullptr;
    // Without a drawer region the window keeps the shape it had.
    if (shape && body) {
        CombineRgn(body, body, shape, RGN_OR);
        DeleteObject(shape);
        // After SetWindowRgn succeeds the system owns the region, so it must not be deleted or
        // used again. The drawer's region was only copied from by CombineRgn and is freed above.
        SetWindowRgn(m_window, body, TRUE);
    } else if (shape) {
        SetWindowRgn(m_window, shape, TRUE);
    } else if (body) {
        // Not handed to the window, so it is still ours to free.
        DeleteObject(body);
    }
    // The position is left alone; only the size follows the body and the drawer.
    SetWindowPos(m_window, nullptr, 0, 0, width + m_drawer.width(), height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainFrame::paintMainWindow(HDC dc)
{
    const int width = m_sizer.width();
    const int height = m_sizer.height();
    // The two parts lie side by side, the drawer starting where the body ends, so neither copy
    // overwrites the other.
    paintDrawerBuffered(dc);
    buffered(dc, 0, width, height, [&](HDC memory) { paintBody(memory, m_skin, width, height); });
}

void MainFrame::paintDrawerBuffered(HDC dc)
{
    buffered(dc, m_sizer.width(), m_drawer.width(), m_sizer.height(),
             [&](HDC memory) { m_drawer.paint(memory, m_sizer.height()); });
}

void MainFrame::paintDrawerNow()
{
    // Paints at once, outside WM_PAINT, so the drawer keeps up with a drag or an animation without
    // repainting the body.
    HDC dc = GetDC(m_window);
    paintDrawerBuffered(dc);
    ReleaseDC(m_window, dc);
}

// Carries a new drawer width through the sizer, the region, the painting and the drawer's
// children. With the left edge at 100, a body of 400 and a drawer growing from 20 to 30, the right
// edge goes from 520 to 530.
void MainFrame::drawerResized(int bodyWidth)
{
    RECT r = m_sizer.windowRect();
    r.right = r.left + bodyWidth + m_drawer.width();
    // Between this call and the next the sizer's width() mixes new and old values, which is why
    // the body's width comes in as a parameter. Both must be set before the region is rebuilt.
    m_sizer.setDrawerWidth(m_drawer.width());
    m_sizer.setWindowRect(r);
    updateWindowRegion();
    paintDrawerNow();
    m_drawer.layout(bodyWidth);
}

// Places everything from the sizer's current rectangle, so callers that change the window's bounds
// must update the sizer first. The region step also resizes the window, before its children are
// placed.
void MainFrame::relayout()
{
    updateWindowRegion();
    const SIZE body = bodySize();
    const RECT strip = mainControlRect("minmax");
    m_strip.moveTo(strip.left, strip.top, strip.right, strip.bottom);
    m_drawer.layout(body.cx);
    placement::placeLogo(m_registry, body);
    placement::placeToolbar(m_registry, mainControlRect("toolbar"));
    placement::placeConversationArea(m_registry, body);
    // No erase is asked for because painting covers the whole window; UpdateWindow then paints now
    // instead of when the queue is empty.
    InvalidateRect(m_window, nullptr, FALSE);
    UpdateWindow(m_window);
}

LRESULT MainFrame::hitTest(LPARAM screenPoint)
{
    POINT point{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    ScreenToClient(m_window, &point);
    const int width = m_sizer.width();
    // During an edge drag the caption answer is withheld, and points in the drawer go to the
    // default handling, so their presses arrive as ordinary client clicks.
    if (!m_sizer.dragging() && point.x >= 0 && point.x <= width &&
        hitZone(point.x, point.y, width, m_sizer.height()) == kNoZone) {
        // Pressing the body moves the window.
        m_sizer.leaveZones();
        // Over a caption the system sends non-client mouse moves, which do not reach track();
        // without the reset above, the last edge's zone would linger.
        return HTCAPTION;
    }
    return DefWindowProc(m_window, WM_NCHITTEST, 0, screenPoint);
}

bool MainFrame::setCursor(WPARAM cursorWindow)
{
    // The children choose their own cursors.
    if (reinterpret_cast<HWND>(cursorWindow) != m_window)
        return false;
    // Asked before the move that brought the pointer here is handled: the
    // zone and the separator band are those under the pointer now.
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(m_window, &point);
    const int width = m_sizer.width();
    // Tested first, since the band lies in the drawer, where the sizer has no say.
    if (onSeparator(point.x, point.y, width, m_drawer.width(), m_drawer.tabWidth(), m_drawer.separator()))
        SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    else if (point.x <= width)
        m_sizer.setCursor(point.x, point.y);
    else
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Stops further processing, which would put the window class's cursor back.
    return true;
}

void MainFrame::mouseMove(int x, int y)
{
    const int px = skin::signedCoordinate(x);
    const int py = skin::signedCoordinate(y);
    const int bodyWidth = m_sizer.width();
    if (m_draggingDrawer) {
        // The offset keeps the drawer's edge at the same distance from the pointer. With a body of
        // 400 and a drawer of 109, a press at x 500 stores 9; moving to 520 asks for 520 + 9 - 400
        // = 129.
        if (m_drawer.setWidth(px + m_grabOffset - bodyWidth))
            drawerResized(bodyWidth);
        return;
    }
    if (m_draggingSeparator) {
        // Undoes the sum made at the press, so the separator moves exactly as far as the pointer.
        // Grabbed at y 225 with the separator at 200, the offset is -10; at y 245 the new position
        // is 245 + 10 - 20 - 15 = 220.
        if (m_drawer.setSeparator(py - m_grabOffset - kDrawerTop - kSeparatorGrab)) {
            paintDrawerNow();
            m_drawer.layout(bodyWidth);
        }
        return;
    }
    // The body's zones follow the pointer; a sizer drag follows it anywhere.
    if (m_sizer.dragging() || px <= bodyWidth)
        m_sizer.track(x, y);
    else
        m_sizer.leaveZones();
}

void MainFrame::leftDown(int x, int y)
{
    // Starts from the window's real bounds, because the choice between body and drawer and any
    // rubber band depend on them.
    m_sizer.setWindowRect(windowRect(m_window));
    m_sizer.setDrawerWidth(m_drawer.width());
    const int px = skin::signedCoordinate(x);
    const int py = skin::signedCoordinate(y);
    const int bodyWidth = m_sizer.width();
    if (px > bodyWidth) {
        if (onSeparator(px, py, bodyWidth, m_drawer.width(), m_drawer.tabWidth(), m_drawer.separator())) {
            m_draggingSeparator = true;
            // Both kinds of drag share m_grabOffset; a press starts only one of them, and
            // mouseMove() reads it according to the flag that is set.
            m_grabOffset = py - kDrawerTop - m_drawer.separator() - kSeparatorGrab;
        } else {
            m_draggingDrawer = true;
            m_grabOffset = bodyWidth + m_drawer.width() - px;
        }
        // Keeps the moves and the release coming when the pointer leaves the window. A sizer drag
        // takes the mouse itself in beginDrag().
        SetCapture(m_window);
    } else if (!m_drawer.animating()) {
        m_sizer.beginDrag();
    }
}

void MainFrame::leftUp()
{
    // The flags are copied and cleared before ReleaseCapture, which calls back into captureLost()
    // through WM_CAPTURECHANGED; the code below relies on the copies.
    const bool draggedDrawer = m_draggingDrawer;
    const bool draggedSeparator = m_draggingSeparator;
    m_draggingDrawer = false;
    m_draggingSeparator = false;
    if (draggedDrawer || draggedSeparator)
        ReleaseCapture();
    if (draggedDrawer) {
        // With a tab of 20, a release at 60 is neither open nor closed, so an animation takes the
        // drawer on from there. From 109 up it counts as open, at 20 or less as closed.
        const int width = m_drawer.width();
        if (m_drawer.tabWidth() < width && width < kDrawerOpenWidth)
            m_drawer.startAnimation(m_drawer.open());
        if (width >= kDrawerOpenWidth)
            m_drawer.setOpen(true);
        if (width <= m_drawer.tabWidth())
            m_drawer.setOpen(false);
    }
    if (m_sizer.dragging()) {
        const RECT band = m_sizer.endDrag();
        // The band covers only the body, so the drawer's width is added on the right.
        MoveWindow(m_window, band.left, band.top, band.right - band.left + m_drawer.width(), band.bottom - band.top,
                   TRUE);
        // Read back because the system may not grant exactly the bounds asked for; relayout() then
        // works from the real ones.
        m_sizer.setWindowRect(windowRect(m_window));
        m_strip.markRestored();
    }
    relayout();
}

void MainFrame::doubleClick(int x, int y)
{
    // Right of the body a double click works the drawer; on the body only the top 22 pixels, y
    // below 22, react.
    if (x > m_sizer.width())
        m_drawer.startAnimation(m_drawer.open());
    else if (y < kMaximizeBand)
        m_strip.toggleMaximize();
}

void MainFrame::captureLost(HWND newCapture)
{
    // Capture going to this window itself is no loss, so a drag under way continues.
    if (newCapture == m_window)
        return;
    // Another window took the mouse in the middle of a drag: it ends there.
    m_draggingDrawer = false;
    // The width or separator reached so far stays, since those drags apply each move as it
    // happens; only the sizer's band is dropped without effect.
    m_draggingSeparator = false;
    if (m_sizer.dragging())
        m_sizer.cancelDrag();
}

void MainFrame::maximize()
{
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Only moves the window; its size is set by updateWindowRegion() within relayout(). The sizer
    // gets its rectangle afterwards because this call can bring a WM_MOVE, whose handler stores
    // the window's still unchanged size.
    SetWindowPos(m_window, nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The drawer counts as part of the work area: the body becomes the area's width less the
    // drawer's.
    m_sizer.setWindowRect(work);
    relayout();
}

void MainFrame::restore()
{
    // Works like maximize(), with the strip's saved rectangle supplying both the position and,
    // through the sizer, the size.
    const RECT saved = m_strip.savedRect();
    SetWindowPos(m_window, nullptr, saved.left, saved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_sizer.setWindowRect(saved);
    relayout();
}

}  // namespace frame

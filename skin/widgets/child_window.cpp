// The window base: class registration per object, creation by revision
// options and the message-to-handler dispatch.
#include "widgets/child_window.h"

namespace skin {

// Ties a native window to an object. Creation registers a class, makes the window and stores the
// object's address in the window's extra bytes; the window procedure reads it back and passes each
// message through dispatch to a handler. Before the address is stored and after it is cleared,
// messages get default handling. The option functions supply the differences between revisions
// that creation, moving and destruction act on.
int signedCoordinate(int half, int threshold)
{
    // With a threshold of 32767, 65476 becomes -60, while 32767 itself stays as it is.
    return half > threshold ? half - 65536 : half;
}

WindowOptions hostWindowOptions()
{
    WindowOptions options;
    options.onDestroy = DestroyAction::PostQuit;
    return options;
}

WindowOptions dccWindowOptions()
{
    WindowOptions options;
    options.classStyle = 0;
    options.style = 0xD6000000;
    options.extendedStyle = WS_EX_APPWINDOW;
    options.registration = ClassRegistration::ReplaceExisting;
    options.onMove = MoveRepaint::InvalidateAndUpdate;
    return options;
}

WindowOptions menuWindowOptions()
{
    WindowOptions options;
    options.classStyle = 0;
    options.controlId = 5001;
    options.registration = ClassRegistration::ReplaceExisting;
    options.onMove = MoveRepaint::InvalidateAndUpdate;
    return options;
}

WindowOptions toolbarWindowOptions()
{
    return menuWindowOptions();
}

WindowOptions logoWindowOptions()
{
    // Keeps the menu's class replacement and repaint on move, but takes its place from the fixed
    // rectangle, so a rectangle given to moveTo before creation has no effect on where it opens.
    WindowOptions options = menuWindowOptions();
    options.controlId = 0;
    options.placement = CreatePlacement::FixedRect;
    options.fixedRect = RECT{10, 10, 10 + 472, 10 + 186};
    return options;
}

WindowOptions listWindowOptions()
{
    WindowOptions options;
    options.style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    options.controlId = 5005;
    options.showCommand = SW_HIDE;
    return options;
}

ChildWindow::ChildWindow(const WindowOptions& options) : m_options(options) {}

ChildWindow::~ChildWindow()
{
    if (m_window) {
        // Cleared before the window is destroyed, so its last messages go to the default procedure
        // and not to a half-destroyed object. Destruction from here therefore posts no quit
        // message, even with PostQuit.
        SetWindowLongPtr(m_window, 0, 0);
        HWND window = m_window;
        m_window = nullptr;
        DestroyWindow(window);
    }
}

void ChildWindow::setParent(HWND parent, HINSTANCE instance)
{
    m_parent = parent;
    m_instance = instance;
}

bool ChildWindow::create(std::string_view className)
{
    // An object holds one window at a time; it can create again once the old one is gone.
    if (m_window || className.empty() || className.size() > kMaxClassName)
        return false;
    m_className = className;
    // Fails without notice while another window still uses the class; the registration below then
    // fails and create returns false.
    if (m_options.registration == ClassRegistration::ReplaceExisting)
        UnregisterClass(m_className.c_str(), m_instance);
    WNDCLASSA windowClass{};
    windowClass.style = m_options.classStyle;
    windowClass.lpfnWndProc = &ChildWindow::windowProcedure;
    windowClass.cbClsExtra = 32;
    // Slot 0 of these bytes holds the object's address, so they must stay at least pointer-sized.
    windowClass.cbWndExtra = 32;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = m_className.c_str();
    if (!RegisterClassA(&windowClass))
        return false;
    const RECT& place = m_options.placement == CreatePlacement::FixedRect ? m_options.fixedRect : m_rect;
    HWND window = CreateWindowExA(m_options.extendedStyle, m_className.c_str(), m_className.c_str(), m_options.style,
                                  place.left, place.top, place.right - place.left, place.bottom - place.top, m_parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_options.controlId)), m_instance, this);
    if (!window)
        return false;
    // Both the handle and the slot must be set before the window procedure accepts messages. Those
    // sent during CreateWindowExA, WM_CREATE among them, came too early for the object.
    m_window = window;
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window, m_options.showCommand);
    UpdateWindow(window);
    return true;
}

void ChildWindow::moveTo(int left, int top, int right, int bottom)
{
    // Recorded even without a window, since create uses it as the initial place.
    m_rect = RECT{left, top, right, bottom};
    if (!m_window)
        return;
    MoveWindow(m_window, left, top, right - left, bottom - top, TRUE);
    if (m_options.onMove == MoveRepaint::InvalidateAndUpdate)
        repaint();
}

void ChildWindow::repaint()
{
    if (!m_window)
        return;
    // Skips erasing the background, and UpdateWindow then paints at once instead of waiting for
    // the queue.
    InvalidateRect(m_window, nullptr, FALSE);
    UpdateWindow(m_window);
}

void ChildWindow::minimize()
{
    if (m_window)
        ShowWindow(m_window, SW_MINIMIZE);
}

LRESULT CALLBACK ChildWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ChildWindow*>(GetWindowLongPtr(window, 0));
    if (!self || self->m_window != window)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->dispatch(message, wParam, lParam);
}

LRESULT ChildWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG outer = m_message;  // handlers may send messages to this window
    m_message = MSG{m_window, message, wParam, lParam, 0, {}};
    const LRESULT result = handle(message, wParam, lParam);
    // Written after the handler returns, so a handler must not delete its own object.
    m_message = outer;
    return result;
}

LRESULT ChildWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Unsigned halves from 0 to 65535: a position left of or above the window arrives as a large
    // number, and handlers have to restore the sign.
    const int x = LOWORD(lParam);
    const int y = HIWORD(lParam);
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_DESTROY:
        if (m_options.onDestroy == DestroyAction::PostQuit)
            PostQuitMessage(0);
        return 0;
    // The window's final message. Forgetting the handle keeps the destructor from destroying it
    // twice.
    case WM_NCDESTROY:
        SetWindowLongPtr(m_window, 0, 0);
        m_window = nullptr;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        onPaint(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        return onSetCursor(LOWORD(lParam), HIWORD(lParam));
    case WM_TIMER:
        return onTimer(wParam);
    case WM_MOUSEMOVE:
        return onMouseMove(x, y);
    case WM_LBUTTONDOWN:
        return onLButtonDown(x, y);
    case WM_LBUTTONUP:
        return onLButtonUp(x, y);
    case WM_LBUTTONDBLCLK:
        return onLButtonDoubleClick(x, y);
    case WM_RBUTTONDOWN:
        return onRButtonDown(x, y);
    case WM_RBUTTONUP:
        return onRButtonUp(x, y);
    case WM_RBUTTONDBLCLK:
        return onRButtonDoubleClick(x, y);
    case WM_MBUTTONDOWN:
        return onMButtonDown(x, y);
    case WM_MBUTTONUP:
        return onMButtonUp(x, y);
    case WM_NOTIFY:
        return onNotify(lParam);
    case WM_SETFOCUS:
        return onSetFocus();
    case WM_KILLFOCUS:
        return onKillFocus();
    case WM_ACTIVATE:
        return onActivate(LOWORD(wParam), HIWORD(wParam) != 0, reinterpret_cast<HWND>(lParam));
    case WM_MOUSELEAVE:
        return onMouseLeave();
    case WM_MOUSEWHEEL:
        // The wheel distance is signed: 0xFF88 becomes -120.
        return onMouseWheel(static_cast<SHORT>(HIWORD(wParam)));
    case WM_CONTEXTMENU:
        return onContextMenu(wParam, lParam);
    case WM_COMMAND:
        return onCommand(wParam, lParam);
    case WM_CHAR:
        return onChar(wParam, lParam);
    case WM_KEYDOWN:
        return onKeyDown(wParam, lParam);
    case WM_KEYUP:
        return onKeyUp(wParam, lParam);
    case WM_CAPTURECHANGED:
        onCaptureLost();
        return 0;
    case WM_NCLBUTTONDOWN:
        onNonClientLButtonDown();
        // Goes on to the default procedure, which carries out moving and sizing by the frame.
        break;
    default:
        if (message >= WM_APP && message <= 0xBFFF)
            return onAppMessage(message, wParam, lParam);
        break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}

}  // namespace skin

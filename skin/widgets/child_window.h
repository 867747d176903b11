// The window base of every skinned widget: one object bound to one window
// through window long 0, each message it handles turned into a virtual call.
// The deliverables' revisions differ only in the options they create with.
#pragma once

#include <string>
#include <string_view>

#include "windows.h"

namespace skin {

// Mouse coordinates arrive as unsigned 16-bit halves; a half above the
// threshold is a pointer to the left of or above the window.
int signedCoordinate(int half, int threshold = 60000);

enum class ClassRegistration {
    KeepExisting,     // a class of that name exists: no window
    ReplaceExisting,  // unregister the name first
};
enum class DestroyAction { None, PostQuit };
enum class MoveRepaint { MoveOnly, InvalidateAndUpdate };
enum class CreatePlacement { StoredRect, FixedRect };

struct WindowOptions {
    UINT classStyle = CS_DBLCLKS;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    DWORD extendedStyle = 0;
    int controlId = 0;
    ClassRegistration registration = ClassRegistration::KeepExisting;
    DestroyAction onDestroy = DestroyAction::None;
    MoveRepaint onMove = MoveRepaint::MoveOnly;
    CreatePlacement placement = CreatePlacement::StoredRect;
    RECT fixedRect{};
    int showCommand = SW_SHOW;  // SW_HIDE creates the window hidden
};

// The revisions the deliverables compile (the buddy list keeps its own).
WindowOptions hostWindowOptions();
WindowOptions dccWindowOptions();
WindowOptions menuWindowOptions();
WindowOptions toolbarWindowOptions();
WindowOptions logoWindowOptions();
WindowOptions listWindowOptions();

class ChildWindow {
public:
    explicit ChildWindow(const WindowOptions& options = hostWindowOptions());
    virtual ~ChildWindow();
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    void setParent(HWND parent, HINSTANCE instance);
    // Registers a class of this name and creates the window; false (and no
    // window) when registration or creation fails.
    bool create(std::string_view className);
    virtual void moveTo(int left, int top, int right, int bottom);
    void repaint();
    void minimize();

    HWND window() const { return m_window; }
    HWND parent() const { return m_parent; }
    HINSTANCE instance() const { return m_instance; }
    const RECT& rect() const { return m_rect; }
    int width() const { return m_rect.right - m_rect.left; }
    int height() const { return m_rect.bottom - m_rect.top; }
    const std::string& className() const { return m_className; }
    WindowOptions& options() { return m_options; }

    static constexpr std::size_t kMaxClassName = 1023;

protected:
    // The message being handled, for handlers that pass it on (tooltips).
    const MSG& currentMessage() const { return m_message; }

    // Coordinates are the raw halves of the message; see signedCoordinate.
    virtual LRESULT onMouseMove(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onSetCursor(int /*hitTest*/, int /*mouseMessage*/) { return 0; }
    virtual LRESULT onLButtonDown(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onLButtonUp(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onLButtonDoubleClick(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onRButtonDown(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onRButtonUp(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onRButtonDoubleClick(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onMButtonDown(int /*x*/, int /*y*/) { return 0; }
    virtual LRESULT onMButtonUp(int /*x*/, int /*y*/) { return 0; }
    virtual void onPaint(HDC /*dc*/) {}
    virtual LRESULT onTimer(UINT_PTR /*timerId*/) { return 0; }
    virtual LRESULT onNotify(LPARAM /*header*/) { return 0; }
    virtual LRESULT onSetFocus() { return 0; }
    virtual LRESULT onKillFocus() { return 0; }
    virtual LRESULT onActivate(int /*state*/, bool /*minimized*/, HWND /*other*/) { return 0; }
    virtual LRESULT onMouseLeave() { return 0; }
    virtual LRESULT onMouseWheel(int /*delta*/) { return 0; }
    virtual LRESULT onContextMenu(WPARAM, LPARAM) { return 0; }
    virtual LRESULT onCommand(WPARAM, LPARAM) { return 0; }
    virtual LRESULT onChar(WPARAM, LPARAM) { return 0; }
    virtual LRESULT onKeyDown(WPARAM, LPARAM) { return 0; }
    virtual LRESULT onKeyUp(WPARAM, LPARAM) { return 0; }
    // Runs before the default handling of a non-client press.
    virtual void onNonClientLButtonDown() {}
    // The mouse capture went to another window (or none).
    virtual void onCaptureLost() {}
    // A message of the WM_APP range the window posted to itself.
    virtual LRESULT onAppMessage(UINT /*message*/, WPARAM, LPARAM) { return 0; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    WindowOptions m_options;
    HWND m_window = nullptr;
    HINSTANCE m_instance = nullptr;
    HWND m_parent = nullptr;
    RECT m_rect{};
    std::string m_className;
    MSG m_message{};
};

}  // namespace skin

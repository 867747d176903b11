// Test control of the window manager: injected mouse and keyboard input,
// pumping the calling thread's queue, the screen, the window tree, and
// scripted message boxes and popup menus.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "winuser.h"

namespace testapi {

// Destroys every window without messages, unregisters every class and drops
// timers, menus, accelerators, scripts, records and input state; the screen
// returns to 1024x768.
void resetUser();

void setScreenSize(int width, int height);

// Serves the calling thread's queue until it is idle: sent messages, posted
// messages (translated and dispatched), paint and due timers. Returns false
// when it met WM_QUIT (which it consumes).
bool pumpMessages();

// Runs work on the thread that owns the window, when that thread next pumps
// (its message loop or any modal loop), and waits until it has run; at once
// on the owning thread itself. Tests drive a program's windows this way from
// beside its message loop. False when the window or its thread is gone.
bool runOnWindowThread(HWND hwnd, std::function<void()> work);

// Mouse input at screen coordinates. Each call routes the event to the
// capture window or to the window under the cursor (by z-order, window
// region and WM_NCHITTEST; HTTRANSPARENT passes on to the window below),
// synthesises double clicks from the clock, then pumps the calling thread.
enum class MouseButton { Left, Right, Middle };
void mouseMove(int x, int y);
void mouseDown(MouseButton button = MouseButton::Left);
void mouseUp(MouseButton button = MouseButton::Left);
void click(int x, int y, MouseButton button = MouseButton::Left);  // move, down, up
void mouseWheel(int delta);                                       // to the focus window

// Keyboard input to the focus window (or the active window), then a pump.
void keyDown(int virtualKey);
void keyUp(int virtualKey);
void pressKey(int virtualKey);     // down and up
void typeText(std::string_view text);  // WM_CHAR per character

int beepCount();

struct WindowInfo {
    HWND hwnd = nullptr;
    std::string className;
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // screen coordinates
    HWND parent = nullptr;
    HWND owner = nullptr;
    int id = 0;
    bool visible = false;  // the window and its ancestors
    bool enabled = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    DWORD threadId = 0;
    std::vector<WindowInfo> children;  // front to back
};
// Top-level windows front to back, each with its children.
std::vector<WindowInfo> windowTree();
WindowInfo windowInfo(HWND hwnd);

// Message boxes. An answer comes from the scripted queue first, then from
// the handler; a handler answer of 0 keeps the box open (its modal loop
// serving messages) until closeMessageBox. With neither, the box is written
// to standard error and answered with its default button.
struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    DWORD threadId = 0;
    int answer = 0;
};
void queueMessageBoxAnswer(int answer);
void setMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler);
bool closeMessageBox(int answer);  // the oldest open box; from any thread
int openMessageBoxCount();
std::vector<MessageBoxRecord> shownMessageBoxes();

// Popup menus (TrackPopupMenu). A choice names an item by command id or by
// text (compared without '&' and letter case, submenus searched too).
struct MenuChoice {
    enum class Kind { Dismiss, ById, ByText, KeepOpen };
    Kind kind = Kind::Dismiss;
    UINT id = 0;
    std::string text;
    static MenuChoice byId(UINT id) { return {Kind::ById, id, {}}; }
    static MenuChoice byText(std::string text) { return {Kind::ByText, 0, std::move(text)}; }
    static MenuChoice dismiss() { return {}; }
    static MenuChoice keepOpen() { return {Kind::KeepOpen, 0, {}}; }
};
struct PopupMenuItem {
    UINT id = 0;
    std::string text;
    UINT type = 0;
    UINT state = 0;
    std::vector<PopupMenuItem> subItems;
};
struct PopupMenuRecord {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    int x = 0;
    int y = 0;
    UINT flags = 0;
    std::vector<PopupMenuItem> items;
    UINT chosen = 0;  // the command chosen, 0 when dismissed
};
// Answers come from the queue first, then the handler; keepOpen holds the
// menu open until closePopupMenu. With neither, the menu is dismissed.
void queuePopupMenuChoice(MenuChoice choice);
void setPopupMenuHandler(std::function<MenuChoice(const PopupMenuRecord&)> handler);
bool closePopupMenu(MenuChoice choice);  // from any thread
int openPopupMenuCount();
std::vector<PopupMenuRecord> shownPopupMenus();

// The scope in which FindWindow looks for other processes' windows (and in
// which this process is found, as of its first top-level window); from
// TESSIVAR_WINDOW_SCOPE by default. Tests use their own to stay apart from
// other programs of the user.
void setWindowScope(const std::string& scope);

}  // namespace testapi

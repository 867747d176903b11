// What a tree list needs from its window and from the painting context,
// kept apart from the list's logic so that the logic runs without windows.
#pragma once

#include <string>

#include "menu_merge.h"
#include "windef.h"

class ListWindow;

// Drawing on the paint buffer. The canvas has the list font selected.
class ListCanvas {
public:
    virtual ~ListCanvas() = default;
    virtual void fill(const RECT& area, COLORREF color) = 0;
    // Outline in pen, inside in brush.
    virtual void box(const RECT& area, COLORREF pen, COLORREF brush) = 0;
    virtual void circle(const RECT& bounds, COLORREF pen, COLORREF brush) = 0;
    // A line that excludes its end point.
    virtual void line(POINT from, POINT to, COLORREF pen) = 0;
    virtual void image(HBITMAP bitmap, const RECT& source, int x, int y, int width, int height) = 0;
    virtual int textWidth(const std::string& text) = 0;
    virtual void text(int x, int y, const std::string& text, COLORREF color) = 0;
};

// The list's own window, its tooltip control, its timer and its menus.
class ListWindowPort {
public:
    virtual ~ListWindowPort() = default;
    // Null when the window could not be made: the list then keeps its rows only.
    virtual HWND handle() = 0;
    virtual void move(const RECT& rect) = 0;
    virtual void show(bool visible) = 0;
    virtual int clientWidth() = 0;
    virtual int clientHeight() = 0;
    // Invalidates the window; ListWindow::paint runs when its thread next
    // serves its queue.
    virtual void repaint() = 0;
    // Height of text in the window's default font, as rows are measured.
    virtual int measureTextHeight(const char* text) = 0;
    virtual void startScrollTimer() = 0;
    virtual void stopScrollTimer() = 0;
    // Keyboard focus, active window, parent and window at the top.
    virtual void focusAndRaise() = 0;
    virtual void activate() = 0;
    virtual void captureMouse(bool captured) = 0;
    virtual POINT cursorInClient() = 0;
    // Tooltip tools, one per item id.
    virtual bool addTool(int id) = 0;
    virtual void removeTool(int id) = 0;
    virtual void setToolRect(int id, const RECT& rect) = 0;
    virtual void reportToolError() = 0;
    // Shows popup at a client point; a chosen command comes back as
    // ListWindow::command.
    virtual void trackMenu(HMENU popup, POINT clientPoint) = 0;
    // Null where there are no menus: the list then offers no context menu.
    virtual MenuAccess* menus() = 0;
    // The component's menu 101 (owned by the list from then on): its first
    // popup holds the "Scroll" submenu copied into every context menu.
    virtual HMENU loadScrollMenu() = 0;
};

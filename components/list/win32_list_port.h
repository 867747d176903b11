// The Win32 side of a tree list: its child window of class "Tessivar - List"
// with control id 5005, the double-buffered paint, timer 1000, menus through
// the menu calls and a tooltip control with one tool per item.
#pragma once

#include <memory>
#include <unordered_map>

#include <windows.h>

#include <commctrl.h>

#include "list_port.h"
#include "route_list.h"

class Win32Menus : public MenuAccess {
public:
    int itemCount(HMENU menu) override;
    bool readItem(HMENU menu, int position, MenuEntry& entry) override;
    bool insertItem(HMENU menu, int position, const MenuEntry& entry) override;
    void deleteItem(HMENU menu, int position) override;
    HMENU createPopup() override;
    void destroyMenu(HMENU menu) override;
};

class Win32ListPort : public ListWindowPort {
public:
    Win32ListPort(ListWindow& list, const ListCreateRecord& record, HINSTANCE module);
    ~Win32ListPort() override;

    HWND handle() override { return m_window; }
    void move(const RECT& rect) override;
    void show(bool visible) override;
    int clientWidth() override;
    int clientHeight() override;
    void repaint() override;
    int measureTextHeight(const char* text) override;
    void startScrollTimer() override;
    void stopScrollTimer() override;
    void focusAndRaise() override;
    void activate() override;
    void captureMouse(bool captured) override;
    POINT cursorInClient() override;
    bool addTool(int id) override;
    void removeTool(int id) override;
    void setToolRect(int id, const RECT& rect) override;
    void reportToolError() override;
    void trackMenu(HMENU popup, POINT clientPoint) override;
    MenuAccess* menus() override { return &m_menus; }
    HMENU loadScrollMenu() override;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void createTooltip();
    // A tool message for the tool of item id.
    TOOLINFO toolInfo(int id);

    ListWindow& m_list;
    HWND m_parent;
    HFONT m_font;
    RECT m_rect{};
    HINSTANCE m_module;
    HWND m_window = nullptr;
    HWND m_tooltip = nullptr;
    Win32Menus m_menus;
    // The tool rectangles the tooltip holds: the list sets every shown row's
    // after each change, and most of them stay where they were.
    std::unordered_map<int, RECT> m_toolRects;
    // The height of a line in the default font, the same for every text.
    int m_textHeight = -1;
};

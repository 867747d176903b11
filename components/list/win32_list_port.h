// The Win32 side of a tree list: its child window of class "Tessivar - List"
// with control id 5005, the double-buffered paint and timer 1000.
#pragma once

#include <memory>

#include "list_port.h"
#include "route_list.h"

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
    MenuAccess* menus() override { return nullptr; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    ListWindow& m_list;
    HWND m_parent;
    HFONT m_font;
    RECT m_rect{};
    HWND m_window = nullptr;
};

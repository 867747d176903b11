// The main window's frame: the skinned body and drawer, their window
// region, painting and mouse handling (moving by the body, resizing by its
// edges, dragging and animating the drawer, dragging its separator), the
// min/max/close strip, and the layout of what the body and drawer hold.
#pragma once

#include "component_registry.h"
#include "frame/drawer.h"
#include "frame/frame_sizer.h"
#include "frame/min_max_close_strip.h"

namespace frame {

class MainFrame {
public:
    // Reads the frame's geometry from the skin: the tab width, the
    // separator's limits and the body's minimum size.
    MainFrame(skin::SkinDocument& skin, ComponentRegistry& registry, HWND mainWindow, HINSTANCE instance);

    SIZE minimumSize() const { return m_minimum; }
    int tabWidth() const { return m_drawer.tabWidth(); }
    // The stored drawer width and separator, kept within their limits; the
    // width the window must allow for the drawer.
    int setDrawer(int width, int separator);
    // Once the window stands where it belongs: the sizer, the window region
    // and the strip.
    void create();

    // The window's messages the frame answers; false for the rest.
    bool handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    SIZE bodySize() const { return {m_sizer.width(), m_sizer.height()}; }
    int drawerWidth() const { return m_drawer.width(); }
    int separator() const { return m_drawer.separator(); }
    bool drawerOpen() const { return m_drawer.open(); }
    // A "Main Interface" control's rectangle resolved for the body.
    RECT mainControlRect(const char* name, bool* visible = nullptr) const;

    void layoutDrawer() { m_drawer.layout(m_sizer.width()); }
    Drawer& drawer() { return m_drawer; }

    // Paints the whole window (body and drawer) into dc.
    void paintMainWindow(HDC dc);
    // After a change of the body's size: region, strip, drawer, the placed
    // components and a repaint.
    void relayout();

private:
    void updateWindowRegion();
    void paintDrawerBuffered(HDC dc);
    void paintDrawerNow();
    // The drawer's width changed: the body keeps its width, the window follows.
    void drawerResized(int bodyWidth);

    LRESULT hitTest(LPARAM screenPoint);
    bool setCursor(WPARAM cursorWindow);
    void mouseMove(int x, int y);
    void leftDown(int x, int y);
    void leftUp();
    void doubleClick(int x, int y);
    void captureLost(HWND newCapture);
    void maximize();
    void restore();

    skin::SkinDocument& m_skin;
    ComponentRegistry& m_registry;
    HWND m_window;
    HINSTANCE m_instance;
    SIZE m_minimum{0, 0};
    FrameSizer m_sizer;
    Drawer m_drawer;
    MinMaxCloseStrip m_strip;
    bool m_draggingDrawer = false;
    bool m_draggingSeparator = false;
    int m_grabOffset = 0;
};

}  // namespace frame

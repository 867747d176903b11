// Edge resizing of the main window's body: the zone under the pointer and,
// while a zone is dragged, a rubber band drawn on the screen.
#pragma once

#include "windows.h"

namespace frame {

class FrameSizer {
public:
    void setWindow(HWND window) { m_window = window; }
    // The whole window's rectangle on the screen, drawer included.
    void setWindowRect(const RECT& rect) { m_windowRect = rect; }
    void setDrawerWidth(int width) { m_drawerWidth = width; }
    void setMinSize(SIZE minimum) { m_minimum = minimum; }

    // The body: the window less the drawer.
    int width() const { return m_windowRect.right - m_windowRect.left - m_drawerWidth; }
    int height() const { return m_windowRect.bottom - m_windowRect.top; }
    const RECT& windowRect() const { return m_windowRect; }
    int zone() const { return m_zone; }
    bool dragging() const { return m_dragging; }

    // A client point (the raw halves of a mouse message): the zone under it,
    // or, while dragging, the rubber band's new edges.
    void track(int x, int y);
    // The zone of a body point the window answered as its caption: none.
    void leaveZones() { m_zone = 0; }
    // The cursor for a client point: its zone's, or the dragged zone's.
    void setCursor(int x, int y) const;
    // Takes the mouse; with a zone, draws the rubber band.
    void beginDrag();
    // Erases the rubber band and releases the mouse; the body's new
    // rectangle on the screen (the window's own when no zone was dragged).
    RECT endDrag();
    // The mouse went elsewhere mid-drag: the band goes, nothing is applied.
    void cancelDrag();

private:
    void drawBand() const;

    HWND m_window = nullptr;
    RECT m_windowRect{};
    RECT m_band{};
    int m_drawerWidth = 0;
    SIZE m_minimum{0, 0};
    int m_zone = 0;
    bool m_dragging = false;
};

}  // namespace frame

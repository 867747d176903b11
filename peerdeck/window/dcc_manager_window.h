// The DCC window: a skinned top-level window from peerdeck.xml with its
// frame and shape, moved by dragging its body and resized by its borders
// with an outline, holding the DCC list, a close button, two scroll buttons
// and a scroll bar placed by the skin.
#pragma once

#include <string>

#include "model/skin_document.h"
#include "widgets/skin_button.h"
#include "widgets/skin_scroll_bar.h"
#include "window/dcc_list_window.h"

namespace peerdeck {

// Hit zones of a client point, first match wins: 9 the close box, then the
// corners and edges of a 10-pixel border (5 at the top), else 8 to move.
enum Zone : int {
    kZoneUpperLeft = 0,
    kZoneUpper = 1,
    kZoneUpperRight = 2,
    kZoneLeft = 3,
    kZoneRight = 4,
    kZoneLowerLeft = 5,
    kZoneLowerRight = 6,
    kZoneLower = 7,
    kZoneMove = 8,
    kZoneClose = 9,
};
int hitZone(int x, int y, int width, int height);

class DccManagerWindow : public skin::ChildWindow {
public:
    static constexpr char kClassName[] = "peerdeck manager for tessivar";

    explicit DccManagerWindow(const EngineLink& engine);

    void setModule(HINSTANCE module) { m_module = module; }
    void setHostWindow(HWND host) { m_hostWindow = host; }
    void setUserDirectory(std::string directory) { m_userDirectory = std::move(directory); }
    void setSkinDirectory(std::string directory) { m_skinDirectory = std::move(directory); }

    // Reads the skin and peerdeck.ini and builds the window and its
    // children. A skin that cannot be read ends the program.
    void initialise();
    void toggleVisible();
    void setAlwaysOnTop(bool onTop);
    // Saves [Window Status], then hides the window.
    void hideAll();

    DccListWindow& list() { return m_list; }

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    void onPaint(HDC dc) override;
    LRESULT onMouseWheel(int delta) override;
    LRESULT onSetFocus() override;

private:
    SIZE clientSize() const;
    RECT screenRect() const;
    const skin::IControl* icontrol(const char* name) const;
    const skin::SkinControl* sourceOf(const char* name) const;
    void createChildren();
    void layoutChildren();
    void applyShape();
    void dragOutline(POINT pointer);

    HINSTANCE m_module = nullptr;
    HWND m_hostWindow = nullptr;
    int m_zone = kZoneMove;
    bool m_sizing = false;
    bool m_moving = false;
    POINT m_grab{};
    RECT m_outline{};
    bool m_closePressed = false;
    bool m_closeHot = false;
    skin::SkinDocument m_skin;
    skin::SkinButton m_closeButton;
    skin::SkinButton m_scrollUpButton;
    skin::SkinButton m_scrollDownButton;
    skin::SkinScrollBar m_scrollBar;
    DccListWindow m_list;
    std::string m_iniPath;
    std::string m_userDirectory;
    std::string m_skinDirectory;
};

}  // namespace peerdeck

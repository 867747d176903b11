// The drawer's scroll controls: the scroll-up and scroll-down buttons (ids
// 5 and 6), which scroll the channel list while held down, and the scroll
// bar, which follows the list and moves it. Both reach the list through
// routed list commands to the main window.
#pragma once

#include "model/skin_document.h"
#include "widgets/skin_button.h"
#include "widgets/skin_scroll_bar.h"

namespace frame {

class DrawerScrollControls : private skin::SkinButtonOwner, private skin::ScrollBarOwner {
public:
    static constexpr int kScrollUpId = 5;
    static constexpr int kScrollDownId = 6;

    // Children of the main window, drawn from the "Drawer" controls
    // "scrollup", "scrolldown" and "scrollbar"; each stays hidden for good
    // when its control is not visible. listId is the channel list (-1: none).
    void create(HWND mainWindow, HINSTANCE instance, const skin::SkinDocument& skin, int listId);

    // The up button at (x, top), the down button ending at 'bottom', the bar
    // between them, every one 'width' wide; the bar pages by 'page'.
    void place(int x, int top, int bottom, int width, int upHeight, int downHeight, int page);
    void hide();

    // What the channel list reports: its scroll position and how far its
    // content overflows its view.
    void setPosition(int position) { m_bar.setPos(position); }
    void setRange(int range) { m_bar.setRange(range); }

    const skin::SkinScrollBar& bar() const { return m_bar; }

private:
    void buttonPressed(skin::SkinButton& button) override;
    // Any release after a press stops the scrolling, inside or not, so a
    // press dragged off the button never leaves the list scrolling.
    void buttonReleased(skin::SkinButton& button, skin::ReleasePlace place) override;
    void scrolledTo(skin::SkinScrollBar& bar, int position) override;
    void route(int sub, INT_PTR argument);
    void show(skin::ChildWindow& widget, bool visible);

    HWND m_mainWindow = nullptr;
    int m_listId = -1;
    skin::SkinButton m_up;
    skin::SkinButton m_down;
    skin::SkinScrollBar m_bar;
    bool m_upVisible = false;
    bool m_downVisible = false;
    bool m_barVisible = false;
};

}  // namespace frame

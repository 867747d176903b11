// The owner of the host drawer's scroll buttons (ids 5 and 6): they scroll
// the channel list through routed list commands while held down.
#pragma once

#include "widgets/skin_button.h"

namespace skin {

class ListScrollButtons : public SkinButtonOwner {
public:
    static constexpr int kScrollUpId = 5;
    static constexpr int kScrollDownId = 6;

    // hostWindow receives the WM_ROUTE_EVENTs; listId names the list (-1: none yet).
    ListScrollButtons(HWND hostWindow, int listId) : m_hostWindow(hostWindow), m_listId(listId) {}
    void setListId(int listId) { m_listId = listId; }

    void buttonPressed(SkinButton& button) override;
    // Any release after a press stops the scrolling, inside or not, so a
    // press dragged off the button never leaves the list scrolling.
    void buttonReleased(SkinButton& button, ReleasePlace place) override;

private:
    void send(int sub, int argument);

    HWND m_hostWindow;
    int m_listId;
};

}  // namespace skin

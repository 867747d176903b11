// Routed list scroll commands from the drawer's scroll buttons.
#include "widgets/list_scroll_buttons.h"

#include "route.h"
#include "route_list.h"

namespace skin {

// Pressing either scroll button sends the list a start command, 1 for up and -1 for down, and
// releasing it sends a stop. SendMessageA returns only after handling, so header and command can
// live on the stack of send.
void ListScrollButtons::buttonPressed(SkinButton& button)
{
    if (button.id() == kScrollUpId || button.id() == kScrollDownId)
        send(LIST_VIEW_SCROLL_START, button.id() == kScrollUpId ? 1 : -1);
}

void ListScrollButtons::buttonReleased(SkinButton& button, ReleasePlace)
{
    if (button.id() == kScrollUpId || button.id() == kScrollDownId)
        send(LIST_VIEW_SCROLL_STOP, 0);
}

void ListScrollButtons::send(int sub, int argument)
{
    RouteHeader header = makeRouteHeader("list", LIST_VIEW, 0);
    ListCommand command{m_listId, sub, argument};
    SendMessageA(m_hostWindow, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), reinterpret_cast<LPARAM>(&command));
}

}  // namespace skin

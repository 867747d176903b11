// Loading and destroying the component's menus.
#include "menus.h"

#include "resource_ids.h"
#include "winuser.h"

namespace msn {

// Fills the core's menu handles through m_loaded, which makes the popups and later destroys them;
// destroy then resets `menus` as well, so no handle of a destroyed menu stays behind in it.
void ComponentMenus::load(HINSTANCE module, MsnMenus& menus) {
    auto popup = [&](int id) { return m_loaded.popup(module, id); };
    menus.console = popup(IDM_CONSOLE);
    menus.conversation = popup(IDM_CONVERSATION);
    menus.blockedConversation = popup(IDM_BLOCKED_CONVERSATION);
    menus.buddyRow = popup(IDM_BUDDY_ROW);
    menus.buddyRowAlert = popup(IDM_BUDDY_ROW_ALERT);
}

void ComponentMenus::destroy(MsnMenus& menus) {
    m_loaded.destroy();
    menus = MsnMenus{};
}

}  // namespace msn

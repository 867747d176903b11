// Loading and destroying the component's menus.
#include "menus.h"

#include "resource_ids.h"
#include "winuser.h"

namespace msn {

void ComponentMenus::load(HINSTANCE module, MsnMenus& menus) {
    auto popup = [&](int id) -> HMENU {
        HMENU loaded = LoadMenu(module, MAKEINTRESOURCE(id));
        if (!loaded) return nullptr;
        m_loaded.push_back(loaded);
        return GetSubMenu(loaded, 0);
    };
    menus.console = popup(IDM_CONSOLE);
    menus.conversation = popup(IDM_CONVERSATION);
    menus.blockedConversation = popup(IDM_BLOCKED_CONVERSATION);
    menus.buddyRow = popup(IDM_BUDDY_ROW);
    menus.buddyRowAlert = popup(IDM_BUDDY_ROW_ALERT);
}

void ComponentMenus::destroy(MsnMenus& menus) {
    for (HMENU loaded : m_loaded) DestroyMenu(loaded);
    m_loaded.clear();
    menus = MsnMenus{};
}

}  // namespace msn

// Loading and destroying a component's resource menus.
#include "menu_resources.h"

#include "winuser.h"

namespace medium {

HMENU MenuResources::popup(HINSTANCE module, int id) {
    HMENU loaded = LoadMenu(module, MAKEINTRESOURCE(id));
    if (!loaded) return nullptr;
    m_loaded.push_back(loaded);
    return GetSubMenu(loaded, 0);
}

void MenuResources::destroy() {
    for (HMENU loaded : m_loaded) DestroyMenu(loaded);
    m_loaded.clear();
}

}  // namespace medium

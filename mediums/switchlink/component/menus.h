// The component's five popup menus, loaded from its resources before the
// network thread starts and kept until the component unloads.
#pragma once

#include "menu_resources.h"
#include "routes.h"
#include "windef.h"

namespace msn {

class ComponentMenus {
public:
    // Fills `menus` with the first popup of each menu resource.
    void load(HINSTANCE module, MsnMenus& menus);
    // Destroys what load made and empties `menus`.
    void destroy(MsnMenus& menus);

private:
    medium::MenuResources m_loaded;
};

}  // namespace msn

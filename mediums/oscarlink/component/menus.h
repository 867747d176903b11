// The component's popup menus: nine from its resources and the ICQ topic
// popup it builds, loaded once before the network thread starts and kept
// until the component unloads (with the interest popup the directory
// service's list built).
#pragma once

#include "menu_resources.h"
#include "routes.h"
#include "windef.h"

namespace oscar {

// The ICQ interest search's topics, command ids 6000 on in this order.
extern const char* const kIcqTopics[51];

class ComponentMenus {
public:
    // Fills `menus` with the popups of the module's menu resources and the
    // topic popup.
    void load(HINSTANCE module, OscarMenus& menus);
    // Destroys what load made and `menus.icqTopics`; `interests` too.
    void destroy(OscarMenus& menus, HMENU& interests);

private:
    medium::MenuResources m_loaded;  // the resource menus, whose first popups are attached
};

}  // namespace oscar

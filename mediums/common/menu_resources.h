// The popup menus a component loads from its menu resources: the first popup
// of each, attached by the medium to consoles, conversations and rows, and
// kept until the component destroys them at unload.
#pragma once

#include <vector>

#include "windef.h"

namespace medium {

class MenuResources {
public:
    // The first popup of the module's menu resource `id`; null when there is
    // none.
    HMENU popup(HINSTANCE module, int id);
    // Destroys every resource menu loaded, with its popups.
    void destroy();

private:
    std::vector<HMENU> m_loaded;
};

}  // namespace medium

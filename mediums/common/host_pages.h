// A chat medium's pages in the host's dialogs: the Connection Manager's
// page, a child of the manager in the place it keeps for the chosen
// medium's page, and the connection wizard's page, checked before the
// wizard leaves it. Each is made once, by the medium (`make` returns the
// window, null when it could not be made), and kept in `page` until it is
// destroyed.
#pragma once

#include <stdint.h>

#include <functional>

#include "windef.h"

namespace medium {

// showConnectionDialog: the page made when there is none yet, placed at
// (7, 95) in the manager, then shown or hidden. Whether it was visible
// before; 0 when it could not be made.
int32_t showManagerPage(HWND& page, bool show, const std::function<HWND()>& make);

// showConnectionWizard: `show` makes the page when there is none yet and
// shows it; otherwise the page is checked, nonzero keeping the wizard on it,
// and hidden once it may be left.
int32_t showWizardPage(HWND& page, bool show, const std::function<HWND()>& make,
                       const std::function<int32_t()>& check);

// Destroys the page, unless it went with the host's dialog already.
void destroyPage(HWND& page);

}  // namespace medium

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
#include "winuser.h"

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

// The procedure of a page served by an object of `Page`, the dialog's
// creation parameter: at WM_INITDIALOG the object keeps the window and fills
// it (attach(window); the dialog manager then sets the focus), and each
// WM_COMMAND goes to command(control, notification code).
template <class Page>
INT_PTR CALLBACK pageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(window, DWLP_USER, lParam);
        reinterpret_cast<Page*>(lParam)->attach(window);
        return TRUE;
    }
    auto* page = reinterpret_cast<Page*>(GetWindowLongPtr(window, DWLP_USER));
    if (!page || message != WM_COMMAND) return FALSE;
    page->command(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
}

}  // namespace medium

// Showing, checking and destroying a medium's pages in the host's dialogs.
#include "host_pages.h"

#include "winuser.h"

namespace medium {

// Creates pages on first need and shows or hides them through the caller's handle; a failed make
// leaves it null, so a later call tries again.
int32_t showManagerPage(HWND& page, bool show, const std::function<HWND()>& make) {
    if (!page) {
        page = make();
        if (!page) return 0;
        SetWindowPos(page, nullptr, 7, 95, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    bool wasVisible = IsWindowVisible(page) != FALSE;
    ShowWindow(page, show ? SW_SHOW : SW_HIDE);
    return wasVisible ? 1 : 0;
}

int32_t showWizardPage(HWND& page, bool show, const std::function<HWND()>& make,
                       const std::function<int32_t()>& check) {
    if (show) {
        if (!page) page = make();
        if (page) ShowWindow(page, SW_SHOW);
        return 0;
    }
    if (!page) return 0;
    // A refusal returns before the hide, so the page stays visible.
    if (int32_t refused = check()) return refused;
    ShowWindow(page, SW_HIDE);
    return 0;
}

void destroyPage(HWND& page) {
    if (page && IsWindow(page)) DestroyWindow(page);
    // Cleared even when the window is already gone, so the next show makes a new page.
    page = nullptr;
}

}  // namespace medium

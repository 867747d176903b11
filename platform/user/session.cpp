// The end of the session: every shown top-level window that no other window
// owns is asked to close.
#include "internal/session.h"

#include "user_state.h"

namespace platform::session {

void end() {
    using namespace platform::user;
    std::vector<HWND> closing;
    {
        State& s = state();
        Lock lock(s.mutex);
        for (HWND top : s.desktop.children)
            if (Window* w = lookup(s, top); w && !w->owner && (w->style & WS_VISIBLE)) closing.push_back(top);
    }
    for (HWND hwnd : closing) post(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace platform::session

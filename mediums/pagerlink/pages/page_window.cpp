// Making, serving and destroying the medium's modeless dialogs.
#include "page_window.h"

#include "winuser.h"

namespace yahoo {

bool PageWindow::create(HWND parent) {
    if (m_window) return true;
    // The returned handle is not needed: proc stores the window in m_window at WM_INITDIALOG,
    // before this call returns, so onInit can already use it.
    CreateDialogParam(m_context.module, MAKEINTRESOURCE(m_templateId), parent, &PageWindow::proc,
                      reinterpret_cast<LPARAM>(this));
    return m_window != nullptr;
}

void PageWindow::destroy() {
    // DestroyWindow sends WM_DESTROY before it returns, and proc clears m_window then. A repeated
    // call finds null and does nothing.
    if (HWND window = m_window) DestroyWindow(window);
    m_window = nullptr;
}

// IsWindowVisible also looks at the parents, so a page shown inside a hidden dialog counts as not
// visible.
bool PageWindow::visible() const { return m_window && IsWindowVisible(m_window); }

void PageWindow::error(const char* text) const { MessageBox(m_window, text, "Error", MB_OK); }

INT_PTR CALLBACK PageWindow::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<PageWindow*>(lParam);
        SetWindowLongPtr(window, DWLP_USER, lParam);
        self->m_window = window;
        return self->onInit() ? TRUE : FALSE;
    }
    auto* self = reinterpret_cast<PageWindow*>(GetWindowLongPtr(window, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG has stored the object, and some
    // follow WM_DESTROY, which clears it.
    if (!self) return FALSE;
    if (message == WM_COMMAND) {
        self->onCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // Gone with its owner, or destroyed by the object itself.
        SetWindowLongPtr(window, DWLP_USER, 0);
        self->m_window = nullptr;
    }
    return FALSE;
}

std::vector<std::string> onlineScreenNames(PagerCore& core) {
    std::vector<std::string> names;
    // The names are copied so that the caller can use them without the guard.
    PagerCore::Guard guard(core);
    for (auto& session : core.sessions(guard))
        if (session->state == STATE_ONLINE) names.push_back(session->screenName);
    return names;
}

}  // namespace yahoo

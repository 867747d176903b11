// Making, serving and destroying the medium's modeless dialogs.
#include "page_window.h"

#include "winuser.h"

namespace yahoo {

bool PageWindow::create(HWND parent) {
    if (m_window) return true;
    CreateDialogParam(m_context.module, MAKEINTRESOURCE(m_templateId), parent, &PageWindow::proc,
                      reinterpret_cast<LPARAM>(this));
    return m_window != nullptr;
}

void PageWindow::destroy() {
    if (HWND window = m_window) DestroyWindow(window);
    m_window = nullptr;
}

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

std::string controlText(HWND dialog, int control, int limit) {
    std::string text(static_cast<size_t>(limit) + 1, '\0');
    int length = GetDlgItemText(dialog, control, text.data(), limit + 1);
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

namespace {

std::string selectedText(HWND dialog, int control, UINT getSelection, UINT getLength, UINT getText, LRESULT none) {
    HWND box = GetDlgItem(dialog, control);
    LRESULT selected = SendMessage(box, getSelection, 0, 0);
    if (selected == none) return std::string();
    LRESULT length = SendMessage(box, getLength, selected, 0);
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(box, getText, selected, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::string selectedComboText(HWND dialog, int control) {
    return selectedText(dialog, control, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_ERR);
}

std::string selectedListText(HWND dialog, int control) {
    return selectedText(dialog, control, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT, LB_ERR);
}

std::vector<std::string> onlineScreenNames(PagerCore& core) {
    std::vector<std::string> names;
    PagerCore::Guard guard(core);
    for (auto& session : core.sessions(guard))
        if (session->state == STATE_ONLINE) names.push_back(session->screenName);
    return names;
}

}  // namespace yahoo

// The lifecycle of one host page.
#include "prefs_page.h"

#include <strings.h>

#include <windows.h>

#include "dialog_helpers.h"

namespace {

// Host pages sit right of the preferences tree.
constexpr int kPageX = 145;
constexpr int kPageY = 0;

}  // namespace

PrefsPage::PrefsPage(int templateId, std::string name) : m_templateId(templateId), m_name(std::move(name)) {}

// Only the base onDestroy can run from here, so a derived page that must clean up with its window
// calls destroy() in its own destructor.
PrefsPage::~PrefsPage() { destroy(); }

PrefsPage& PrefsPage::addChild(std::unique_ptr<PrefsPage> child) {
    m_children.push_back(std::move(child));
    return *m_children.back();
}

// Case is ignored and the first match in order of adding wins; null when there is none.
PrefsPage* PrefsPage::child(const std::string& name) const {
    for (const auto& page : m_children)
        if (strcasecmp(page->name().c_str(), name.c_str()) == 0) return page.get();
    return nullptr;
}

void PrefsPage::show(HWND preferences, HINSTANCE instance) {
    // The window is made at the first show and then only hidden, so unapplied edits survive a
    // change of page. If creation fails, m_window stays null and the next show tries again.
    if (!m_window) {
        m_instance = instance;
        HWND created = CreateDialogParam(instance, MAKEINTRESOURCE(m_templateId), preferences, &PrefsPage::proc,
                                         reinterpret_cast<LPARAM>(this));
        if (!created) return;
        SetWindowPos(created, nullptr, kPageX, kPageY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(m_window, SW_SHOW);
}

void PrefsPage::hide() {
    if (m_window) ShowWindow(m_window, SW_HIDE);
    for (const auto& page : m_children) page->hide();
}

void PrefsPage::apply() {
    for (const auto& page : m_children) page->apply();
    // A page without a window has no controls to read, so its settings are left alone.
    if (m_window) onApply();
}

void PrefsPage::ok() {
    for (const auto& page : m_children) page->ok();
    // apply() visits the children again, but their windows are already gone, so onApply runs once
    // for each.
    apply();
    destroy();
}

void PrefsPage::cancel() {
    for (const auto& page : m_children) page->cancel();
    destroy();
}

void PrefsPage::destroy() {
    for (const auto& page : m_children) page->destroy();
    // This call comes back through WM_DESTROY, which runs onDestroy and clears m_window; a second
    // destroy() then finds nothing to do.
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
}

INT_PTR CALLBACK PrefsPage::proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = dialogObject<PrefsPage>(dialog, message, lParam);
    if (!page) return FALSE;
    if (message == WM_INITDIALOG) {
        page->m_window = dialog;
        page->onCreate();
        // The focus stays where the person chose the page (the tree).
        return FALSE;
    }
    switch (message) {
    case WM_COMMAND:
        page->onCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        // Also when the preferences dialog goes with its pages inside.
        page->onDestroy();
        SetWindowLongPtr(dialog, DWLP_USER, 0);
        page->m_window = nullptr;
        return FALSE;
    default:
        return page->onMessage(message, wParam, lParam);
    }
}

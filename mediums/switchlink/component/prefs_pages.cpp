// Creating, showing, applying and destroying the preference pages.
#include "prefs_pages.h"

#include <string.h>

#include "dialog_placement.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn {

namespace {

struct PageKind {
    const char* name;
    int templateId;
    DLGPROC proc;
    void (*apply)(HWND page);  // null: nothing to apply
};

const PageKind kPageKinds[PreferencePages::kPages] = {
    {"MSN Messenger", IDD_PREFS_ROOT, medium::emptyDialogProc, nullptr},
    {"Connect", IDD_PREFS_CONNECT, pages::connectPage, pages::applyConnectPage},
    {"Privacy", IDD_PREFS_PRIVACY, pages::privacyPage, pages::applyPrivacyPage},
    {"Misc", IDD_PREFS_MISC, pages::miscPage, pages::applyMiscPage},
    {"Proxy", IDD_PREFS_PROXY, pages::proxyPage, pages::applyProxyPage},
};

const char* const kEntryNames[PreferencePages::kEntries] = {"Connect", "Privacy", "Misc", "Proxy"};

}  // namespace

void PreferencePages::show(HWND parent, const char* name) {
    if (!name) {
        for (HWND page : m_pages)
            if (page) ShowWindow(page, SW_HIDE);
        return;
    }
    int chosen = -1;
    for (int i = 0; i < kPages; ++i)
        if (strcmp(name, kPageKinds[i].name) == 0) chosen = i;
    if (chosen < 0) return;
    HWND& page = m_pages[chosen];
    if (!page) {
        page = CreateDialogParam(m_gui.module, MAKEINTRESOURCE(kPageKinds[chosen].templateId), parent,
                                 kPageKinds[chosen].proc, reinterpret_cast<LPARAM>(&m_gui));
        if (page) SetWindowPos(page, nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    for (int i = 0; i < kPages; ++i)
        if (i != chosen && m_pages[i]) ShowWindow(m_pages[i], SW_HIDE);
    if (page) ShowWindow(page, SW_SHOW);
}

void PreferencePages::ok() {
    apply();
    cancel();
}

void PreferencePages::apply() {
    for (int i = 0; i < kPages; ++i)
        if (m_pages[i] && kPageKinds[i].apply) kPageKinds[i].apply(m_pages[i]);
}

void PreferencePages::cancel() {
    for (HWND& page : m_pages) {
        if (page) DestroyWindow(page);
        page = nullptr;
    }
}

PrefEntry* PreferencePages::entries() {
    std::array<PrefEntry, kEntries>& nodes = m_entryLists.emplace_back();
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].name = kEntryNames[i];
        nodes[i].prev = i ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    return nodes.data();
}

}  // namespace msn

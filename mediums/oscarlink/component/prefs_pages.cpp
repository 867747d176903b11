// Creating, showing, applying and destroying the preference pages.
#include "prefs_pages.h"

#include <string.h>

#include "dialog_placement.h"
#include "dialog_procedures.h"
#include "resource_ids.h"
#include "winuser.h"

namespace oscar {

namespace {

struct PageKind {
    const char* name;
    int templateId;
    DLGPROC proc;
    void (*apply)(HWND page);  // null: nothing to apply
};

// In the order showPrefs matches the names.
const PageKind kPageKinds[PreferencePages::kPages] = {
    {"AIM/ICQ", IDD_PREFS_ROOT, medium::emptyDialogProc, nullptr},
    {"Connect", IDD_PREFS_CONNECT, dialogs::connectPage, dialogs::applyConnectPage},
    {"Privacy", IDD_PREFS_PRIVACY, dialogs::privacyPage, dialogs::applyPrivacyPage},
    {"Away", IDD_PREFS_AWAY, dialogs::awayPage, dialogs::applyAwayPage},
    {"Ticker", IDD_PREFS_TICKER, medium::emptyDialogProc, nullptr},
    {"Misc", IDD_PREFS_MISC, dialogs::miscPage, dialogs::applyMiscPage},
    {"Proxy", IDD_PREFS_PROXY, dialogs::proxyPage, dialogs::applyProxyPage},
};
enum { ROOT, CONNECT, PRIVACY, AWAY, TICKER, MISC, PROXY };

// OK applies and destroys in this order; Apply applies those that apply.
constexpr int kOkOrder[] = {CONNECT, PRIVACY, AWAY, TICKER, ROOT, MISC, PROXY};

const char* const kEntryNames[6] = {"Connect", "Privacy", "Away", "Ticker", "Misc", "Proxy"};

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
                                 kPageKinds[chosen].proc, 0);
        if (page) SetWindowPos(page, nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    for (int i = 0; i < kPages; ++i)
        if (i != chosen && m_pages[i]) ShowWindow(m_pages[i], SW_HIDE);
    if (page) ShowWindow(page, SW_SHOW);
}

void PreferencePages::ok() {
    for (int i : kOkOrder) {
        HWND& page = m_pages[i];
        if (!page) continue;
        if (kPageKinds[i].apply) kPageKinds[i].apply(page);
        DestroyWindow(page);
        page = nullptr;
    }
}

void PreferencePages::apply() {
    for (int i : kOkOrder)
        if (m_pages[i] && kPageKinds[i].apply) kPageKinds[i].apply(m_pages[i]);
}

void PreferencePages::cancel() {
    for (HWND& page : m_pages) {
        if (page) DestroyWindow(page);
        page = nullptr;
    }
}

PrefEntry* PreferencePages::entries() {
    std::array<PrefEntry, 6>& nodes = m_entryLists.emplace_back();
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].name = kEntryNames[i];
        nodes[i].prev = i ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    return nodes.data();
}

}  // namespace oscar

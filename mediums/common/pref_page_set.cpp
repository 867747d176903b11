// Creating, showing, applying and destroying a medium's preference pages.
#include "pref_page_set.h"

#include <string.h>

namespace medium {

// Keeps one window handle per kind, at the same index in m_pages as in m_kinds. ok() applies
// before it cancels, because cancel() destroys the windows that the apply functions are given. The
// kinds and entry names are held as spans, so the arrays behind them must outlive the set.
PrefPageSet::PrefPageSet(HINSTANCE module, std::span<const PrefPageKind> kinds,
                         std::span<const char* const> entryNames, LPARAM param)
    : m_module(module), m_kinds(kinds), m_entryNames(entryNames), m_param(param), m_pages(kinds.size()) {}

void PrefPageSet::show(HWND parent, const char* name) {
    if (!name) {
        for (HWND page : m_pages)
            if (page) ShowWindow(page, SW_HIDE);
        return;
    }
    size_t chosen = m_kinds.size();
    for (size_t i = 0; i < m_kinds.size(); ++i)
        if (strcmp(name, m_kinds[i].name) == 0) chosen = i;
    if (chosen == m_kinds.size()) return;
    // A reference, so that the window made below is kept. If creation fails the slot stays null
    // and the next show() tries again.
    HWND& page = m_pages[chosen];
    if (!page) {
        page = CreateDialogParam(m_module, MAKEINTRESOURCE(m_kinds[chosen].templateId), parent, m_kinds[chosen].proc,
                                 m_param);
        if (page) SetWindowPos(page, nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (i != chosen && m_pages[i]) ShowWindow(m_pages[i], SW_HIDE);
    if (page) ShowWindow(page, SW_SHOW);
}

void PrefPageSet::ok() {
    apply();
    cancel();
}

void PrefPageSet::apply() {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] && m_kinds[i].apply) m_kinds[i].apply(m_pages[i]);
}

// A page may have gone with the host's dialog already.
void PrefPageSet::cancel() {
    for (HWND& page : m_pages) {
        if (page && IsWindow(page)) DestroyWindow(page);
        // Lets a later show() make the page afresh, and the destructor's cancel() pass over it.
        page = nullptr;
    }
}

PrefEntry* PrefPageSet::entries() {
    // A std::list never moves its elements, so lists handed out earlier stay valid. The vector
    // gets its full size here and never grows, so the links between its nodes hold.
    std::vector<PrefEntry>& nodes = m_entryLists.emplace_back(m_entryNames.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].name = m_entryNames[i];
        nodes[i].prev = i ? &nodes[i - 1] : nullptr;
        nodes[i].next = i + 1 < nodes.size() ? &nodes[i + 1] : nullptr;
    }
    return nodes.empty() ? nullptr : nodes.data();
}

}  // namespace medium

// A chat medium's pages in the host's preferences: each made once, from
// its template, as a child of the preferences dialog at (145, 0) when it is
// first shown, shown alone, applied by Apply and OK, destroyed by OK and
// Cancel; and the lists of page names getPrefEntries hands out.
#pragma once

#include <list>
#include <span>
#include <vector>

#include "component_exports.h"
#include "windef.h"
#include "winuser.h"

namespace medium {

struct PrefPageKind {
    const char* name;  // as showPrefs names it, letter case counting
    int templateId;
    DLGPROC proc;
    void (*apply)(HWND page);  // null: nothing to apply
};

class PrefPageSet {
public:
    // The pages are applied in the order of `kinds`; `entryNames` are the
    // names getPrefEntries lists. Each page's WM_INITDIALOG gets `param`.
    PrefPageSet(HINSTANCE module, std::span<const PrefPageKind> kinds, std::span<const char* const> entryNames,
                LPARAM param);
    ~PrefPageSet() { cancel(); }
    PrefPageSet(const PrefPageSet&) = delete;
    PrefPageSet& operator=(const PrefPageSet&) = delete;

    // showPrefs: a null name hides every page; a name not in the kinds
    // changes nothing.
    void show(HWND parent, const char* name);
    void ok();
    void apply();
    void cancel();

    // A new, linked list of the entry names; every list stays the set's
    // until it is destroyed.
    PrefEntry* entries();

private:
    HINSTANCE m_module;
    std::span<const PrefPageKind> m_kinds;
    std::span<const char* const> m_entryNames;
    LPARAM m_param;
    std::vector<HWND> m_pages;  // one per kind, null until made
    std::list<std::vector<PrefEntry>> m_entryLists;
};

}  // namespace medium

// The medium's pages in the host's preferences: the root page "AIM/ICQ"
// and "Connect", "Privacy", "Away", "Ticker", "Misc" and "Proxy", each made
// once as a child of the preferences dialog at (145, 0) when it is first
// shown, applied by OK and Apply, and destroyed by OK and Cancel.
#pragma once

#include <stdint.h>

#include <array>
#include <list>

#include "component_exports.h"
#include "gui_context.h"

namespace oscar {

class PreferencePages {
public:
    explicit PreferencePages(GuiContext& gui) : m_gui(gui) {}
    ~PreferencePages() { cancel(); }

    // showPrefs: a null name hides every page; a name the medium does not
    // know changes nothing.
    void show(HWND parent, const char* name);
    void ok();
    void apply();
    void cancel();

    // getPrefEntries: the six page names, a new list each call; every list
    // stays the component's, freed when it unloads.
    PrefEntry* entries();

    static constexpr int kPages = 7;

private:
    GuiContext& m_gui;
    std::array<HWND, kPages> m_pages{};
    std::list<std::array<PrefEntry, 6>> m_entryLists;
};

}  // namespace oscar

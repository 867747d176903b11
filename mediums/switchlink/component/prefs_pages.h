// The medium's pages in the host's preferences: its own node "MSN
// Messenger" (104) and "Connect" (103), "Privacy" (102, with the reverse
// list, 105), "Misc" (156) and "Proxy" (157), each made once as a child of
// the preferences dialog at (145, 0) when it is first shown, applied by OK
// and Apply, and destroyed by OK and Cancel.
#pragma once

#include <stdint.h>

#include <array>
#include <list>

#include "component_exports.h"
#include "gui_context.h"

namespace msn {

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

    // getPrefEntries: the four page names, a new list each call; every list
    // stays the component's, freed when it unloads.
    PrefEntry* entries();

    static constexpr int kPages = 5;
    static constexpr int kEntries = 4;

private:
    GuiContext& m_gui;
    std::array<HWND, kPages> m_pages{};
    std::list<std::array<PrefEntry, kEntries>> m_entryLists;
};

// The pages' procedures and what applying them stores or sends
// (prefs_page_procs.cpp, privacy_page.cpp). Each page finds the medium
// with guiOf.
namespace pages {

INT_PTR CALLBACK connectPage(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK privacyPage(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK miscPage(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK proxyPage(HWND, UINT, WPARAM, LPARAM);
void applyConnectPage(HWND page);
void applyPrivacyPage(HWND page);
void applyMiscPage(HWND page);
void applyProxyPage(HWND page);

}  // namespace pages

}  // namespace msn

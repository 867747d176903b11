// The medium's pages in the host's preferences: its own node "MSN
// Messenger" (104) and "Connect" (103), "Privacy" (102, with the reverse
// list, 105), "Misc" (156) and "Proxy" (157), made, shown, applied and
// destroyed as medium::PrefPageSet does.
#pragma once

#include <stdint.h>

#include "gui_context.h"
#include "pref_page_set.h"

namespace msn {

class PreferencePages : public medium::PrefPageSet {
public:
    explicit PreferencePages(GuiContext& gui);

    static constexpr int kEntries = 4;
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

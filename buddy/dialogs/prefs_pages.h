// The buddy list's page in the host's preferences dialog: "Options"
// (dialog 102), with the offline folder, the taskbar button and the medium
// icons.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "windows.h"

namespace buddy {

class BuddyListWindow;

struct PrefsPage {
    int templateId = 0;
    std::string name;
    bool created = false;
    HWND window = nullptr;
};

class PrefsPages {
public:
    explicit PrefsPages(BuddyListWindow& owner);
    ~PrefsPages();
    PrefsPages(const PrefsPages&) = delete;
    PrefsPages& operator=(const PrefsPages&) = delete;

    // Every page shown (made the first time, at 145, 0 in the dialog) or
    // every made page hidden; the last page's result, 0 without pages.
    int32_t show(bool shown, HWND prefsDialog);
    void hide();
    // Each gives the last page's result.
    int32_t apply();
    int32_t ok();
    int32_t cancel();

private:
    static INT_PTR CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    void fill(HWND page) const;
    int32_t applyPage(const PrefsPage& page);
    void destroy(PrefsPage& page);

    BuddyListWindow& m_owner;
    std::vector<PrefsPage> m_pages;
};

}  // namespace buddy

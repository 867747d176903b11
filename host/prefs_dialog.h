// The modeless preferences dialog (105): a tree of the host's pages under
// "General" and every component with its pages under "Components", the
// page of the selected item beside it, and OK, Apply and Cancel passed to
// every component and every host page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "prefs_page.h"

class PrefsDialog {
public:
    explicit PrefsDialog(PrefsEnvironment environment);
    ~PrefsDialog();
    PrefsDialog(const PrefsDialog&) = delete;
    PrefsDialog& operator=(const PrefsDialog&) = delete;

    // Opens the dialog owned by owner, or activates it when it is open.
    void open(HWND owner, HINSTANCE instance);
    // Opens or activates it with every page hidden, for a preferences
    // request; null when it could not be made.
    HWND openHidden(HWND owner, HINSTANCE instance);
    // Shows the top-level host page after "General" of that name, if any.
    void showHostPage(const std::string& name);
    // Shows the page for a tree selection: the item's text and its parent's
    // (empty for a root).
    void select(const std::string& itemText, const std::string& parentText);
    // Ends the dialog at process exit, destroying every page.
    void close();

    bool opened() const { return m_dialog != nullptr; }
    HWND window() const { return m_dialog; }

private:
    static INT_PTR CALLBACK proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void fillTree();
    void hideAll();
    void showPage(PrefsPage& page);
    bool selectComponents(const std::string& itemText, const std::string& parentText);
    void finish(bool accepted);
    void apply();
    void onSelectionChanged(HTREEITEM item);
    void forEachPage(void (PrefsPage::*action)());

    PrefsEnvironment m_env;
    HWND m_dialog = nullptr;
    HWND m_tree = nullptr;
    HINSTANCE m_instance = nullptr;
    std::vector<std::unique_ptr<PrefsPage>> m_pages;    // in tree order, "General" first
    std::vector<std::unique_ptr<PrefsPage>> m_special;  // "No Prefs", "Components"
};

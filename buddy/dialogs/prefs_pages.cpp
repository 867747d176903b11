// The Options page: made as a child of the preferences dialog, filled from
// the options, applied back to them.
#include "dialogs/prefs_pages.h"

#include "buddy_resource_ids.h"
#include "window/buddy_window.h"

namespace buddy {

// The page is only described here; its window is made by the first show(true). The loops below
// work on every page in the vector, so a further page would need an entry here and its own
// handling in fill() and applyPage().
PrefsPages::PrefsPages(BuddyListWindow& owner) : m_owner(owner)
{
    m_pages.push_back(PrefsPage{IDD_OPTIONS, "Options", false, nullptr});
}

// Takes down a page window that neither ok() nor cancel() has closed.
PrefsPages::~PrefsPages()
{
    for (PrefsPage& page : m_pages)
        destroy(page);
}

// Copies the options into the check boxes. It runs only while a page is being made, so options
// changed elsewhere do not reach a page that already exists.
void PrefsPages::fill(HWND page) const
{
    const BuddyOptions& options = m_owner.buddyOptions();
    CheckDlgButton(page, IDC_OFFLINE_FOLDER, options.useOfflineFolder ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_MEDIUM_ICONS, options.showMediumIcons ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_TASKBAR_ENTRY, options.showTaskbarEntry ? BST_CHECKED : BST_UNCHECKED);
}

// The object arrives through lParam, as show() passes it to CreateDialogParam, and is valid as
// such only in WM_INITDIALOG. Returning TRUE there leaves the initial focus to the dialog manager;
// FALSE for the rest asks for default handling.
INT_PTR CALLBACK PrefsPages::pageProcedure(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* pages = reinterpret_cast<PrefsPages*>(lParam);
    SetWindowLongPtr(page, DWLP_USER, lParam);
    pages->fill(page);
    return TRUE;
}

// The result is that of the last ShowWindow call, which tells whether the page was visible before,
// not whether the call worked.
int32_t PrefsPages::show(bool shown, HWND prefsDialog)
{
    int32_t result = 0;
    for (PrefsPage& page : m_pages) {
        if (!shown) {
            // Hiding never makes a page: one not yet made is skipped and leaves the result as it
            // was.
            if (page.created)
                result = ShowWindow(page.window, SW_HIDE);
            continue;
        }
        if (!page.created) {
            page.window = CreateDialogParam(m_owner.module(), MAKEINTRESOURCE(page.templateId), prefsDialog,
                                            &PrefsPages::pageProcedure, reinterpret_cast<LPARAM>(this));
            // A page that could not be made stays marked as not created, so the next show tries
            // again.
            if (!page.window)
                continue;
            page.created = true;
            // Only the position is set; the zero width and height are ignored because of
            // SWP_NOSIZE, and the template's size stays.
            SetWindowPos(page.window, nullptr, 145, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        result = ShowWindow(page.window, SW_SHOW);
    }
    return result;
}

// The windows are kept, so boxes ticked but not yet applied are still ticked when the page is
// shown again.
void PrefsPages::hide()
{
    for (PrefsPage& page : m_pages) {
        if (page.created)
            ShowWindow(page.window, SW_HIDE);
    }
}

// A page never shown has no boxes to read, so it gives 0 and leaves the options alone.
int32_t PrefsPages::applyPage(const PrefsPage& page)
{
    if (!page.created)
        return 0;
    BuddyOptions& options = m_owner.buddyOptions();
    const bool folder = IsDlgButtonChecked(page.window, IDC_OFFLINE_FOLDER) == BST_CHECKED;
    // The menu and the view are updated only when the box differs from the option, so applying
    // twice toggles nothing back.
    if (folder != options.useOfflineFolder) {
        options.useOfflineFolder = folder;
        m_owner.updateListMenuChecks();
        m_owner.view().toggleOfflineFolder();
    }
    const bool icons = IsDlgButtonChecked(page.window, IDC_MEDIUM_ICONS) == BST_CHECKED;
    if (icons != options.showMediumIcons) {
        options.showMediumIcons = icons;
        m_owner.updateListMenuChecks();
        m_owner.view().toggleMediumIcons();
    }
    // Takes effect when the window is made at the next start.
    options.showTaskbarEntry = IsDlgButtonChecked(page.window, IDC_TASKBAR_ENTRY) == BST_CHECKED;
    return 1;
}

int32_t PrefsPages::apply()
{
    int32_t result = 0;
    for (const PrefsPage& page : m_pages)
        result = applyPage(page);
    return result;
}

// Clearing both fields makes a second call harmless and lets the next show build the page anew,
// filled from the current options.
void PrefsPages::destroy(PrefsPage& page)
{
    if (page.created && page.window)
        DestroyWindow(page.window);
    page.window = nullptr;
    page.created = false;
}

int32_t PrefsPages::ok()
{
    int32_t result = 0;
    for (PrefsPage& page : m_pages) {
        // Applied before the window is destroyed, because the choices exist only in its check
        // boxes.
        result = applyPage(page);
        destroy(page);
    }
    return result;
}

// Drops what the boxes hold, but does not undo what an earlier apply() stored. Gives 1 for a page
// that had been made, 0 otherwise.
int32_t PrefsPages::cancel()
{
    int32_t result = 0;
    for (PrefsPage& page : m_pages) {
        result = page.created ? 1 : 0;
        destroy(page);
    }
    return result;
}

}  // namespace buddy

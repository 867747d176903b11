// The buddy wizard's add-buddy and import result pages.
#include "buddy_wizard_page.h"

#include <optional>
#include <string>

#include "buddy_import.h"
#include "control_text.h"
#include "host_pages.h"
#include "resource_ids.h"
#include "winuser.h"

namespace oscar {

namespace {

// Screen names, UINs and group names are read up to this length.
constexpr int kNameLength = 256;

// The result page's text for each result.
int resultText(ImportResult result) {
    // Results other than the two named ones all show the general failure text.
    switch (result) {
    case IMPORT_DONE: return IDC_IMPORT_DONE;
    case IMPORT_NOT_A_LIST: return IDC_IMPORT_WRONG_FILE;
    default: return IDC_IMPORT_FAILED;
    }
}

}  // namespace

HWND BuddyWizardPage::open(HWND parent, int templateId) {
    // There is one page at a time. Asking for the other template destroys the present page, while
    // asking for the same one reuses it with whatever its controls hold.
    if (m_page && m_template != templateId) destroy();
    if (!m_page) {
        // The object travels as the creation parameter, which proc stores in the window. If
        // creation fails, the null page makes the next call try again.
        m_page = CreateDialogParam(m_gui.module, MAKEINTRESOURCE(templateId), parent, &BuddyWizardPage::proc,
                                   reinterpret_cast<LPARAM>(this));
        m_template = templateId;
    }
    return m_page;
}

int32_t BuddyWizardPage::show(int32_t mode, HWND parent, const char* group, const char* buddy, int32_t import,
                              int32_t keepGroups, const char* path) {
    // Any mode but 1 puts the page away: without a parent it is destroyed, with one it is only
    // hidden and can be shown again with its contents.
    if (mode != 1) {
        if (!parent)
            destroy();
        else if (m_page)
            ShowWindow(m_page, SW_HIDE);
        return 0;
    }
    if (import) {
        // The import runs before the page is opened, so it takes effect even if the result page
        // cannot be created. A null group is passed as no group at all, which is distinct from an
        // empty name.
        ImportResult result = importBuddyList(m_gui.core, path ? path : "",
                                              group ? std::optional<std::string>(group) : std::nullopt,
                                              keepGroups != 0);
        HWND page = open(parent, IDD_IMPORT_RESULT_PAGE);
        if (!page) return 0;
        // All three texts are set on each showing, because a reused page may still display the
        // result of an earlier import.
        for (int text : {IDC_IMPORT_DONE, IDC_IMPORT_FAILED, IDC_IMPORT_WRONG_FILE})
            ShowWindow(GetDlgItem(page, text), text == resultText(result) ? SW_SHOW : SW_HIDE);
        ShowWindow(page, SW_SHOW);
        return 0;
    }
    HWND page = open(parent, IDD_ADD_BUDDY_PAGE);
    if (!page) return 0;
    // Null becomes an empty text, so a reused page does not keep the group or buddy of an earlier
    // call. The name field is left untouched.
    SetDlgItemText(page, IDC_ADD_GROUP, group ? group : "");
    SetDlgItemText(page, IDC_ADD_BUDDY, buddy ? buddy : "");
    ShowWindow(page, SW_SHOW);
    SetFocus(GetDlgItem(page, IDC_ADD_NAME));
    return 0;
}

void BuddyWizardPage::destroy() {
    medium::destroyPage(m_page);
    m_template = 0;
}

INT_PTR CALLBACK BuddyWizardPage::proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(page, DWLP_USER, lParam);
        return FALSE;  // the focus is set when the page shows
    }
    // Messages that arrive before WM_INITDIALOG find no object stored yet and are left unhandled.
    auto* self = reinterpret_cast<BuddyWizardPage*>(GetWindowLongPtr(page, DWLP_USER));
    if (!self || message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDC_ADD_BUTTON && HIWORD(wParam) == BN_CLICKED) self->addBuddy();
    return TRUE;
}

void BuddyWizardPage::addBuddy() {
    HWND page = m_page;
    const bool aim = IsDlgButtonChecked(page, IDC_ADD_AIM) == BST_CHECKED;
    const bool icq = IsDlgButtonChecked(page, IDC_ADD_ICQ) == BST_CHECKED;
    // At least one medium must be checked. If both are, AIM wins, both in the prompt for a missing
    // name and in the buddy that is added.
    if (!aim && !icq) {
        showBox(page, "Please choose a chat medium!", "Error");
        return;
    }
    const std::string name = medium::controlText(page, IDC_ADD_NAME, kNameLength);
    if (name.empty()) {
        showBox(page, aim ? "Please enter a SN!" : "Please enter a UIN!", "Error");
        return;
    }
    const int32_t medium = aim ? MEDIUM_AIM : MEDIUM_ICQ;
    // Group and buddy are read back from the controls, so changes made to them since show count.
    // The typed name fills two fields of the new buddy.
    const NewBuddy buddy{medium::controlText(page, IDC_ADD_GROUP, kNameLength),
                         medium::controlText(page, IDC_ADD_BUDDY, kNameLength),
                         name, name, medium};
    // On refusal all fields keep their text, so the user can change the entry and try again.
    if (!addWizardBuddy(m_gui.core, buddy)) {
        showBox(page, "Buddy name already exists.", "Error");
        return;
    }
    // Only the name is cleared; group and buddy stay for adding another name to them.
    SetDlgItemText(page, IDC_ADD_NAME, "");
}

}  // namespace oscar

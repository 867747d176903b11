// Dialogs 150, 151 and 155: a buddy's alert, its notice, and the session a
// message to the buddy goes from.
#include "alert_dialogs.h"
#include "control_text.h"
#include "dialogs.h"
#include "menu_commands.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn {

namespace {

// Dialogs that only close.
INT_PTR CALLBACK noticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // This runs ahead of the returns below because WM_DESTROY would otherwise leave at the
    // WM_COMMAND test, and MsnDialogs would keep the handle of a window that is gone.
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    // The dialog is modeless, so it is closed with DestroyWindow; EndDialog is for modal ones.
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
}

// ---- 150: the alert editor ---------------------------------------------------

// False when the editor stays open.
bool storeAlert(GuiContext& gui, HWND dialog) {
    std::optional<medium::AlertChoice> choice = medium::readAlertEditor(dialog);
    if (!choice) return false;
    bool stored;
    {
        // The lock covers just this block. The message box further down runs its own message loop
        // and must not hold up a thread waiting for the core.
        MsnCore::Guard guard(gui.core);
        KnownBuddy* buddy = gui.core.knownBuddies(guard).find(choice->login);
        // The buddy is looked up again on OK, since it may have left the list while the editor was
        // open; then nothing is stored and the editor stays.
        if (!buddy) return false;
        stored = medium::storeAlertChoice(gui.core.settings().alerts, *choice);
        // The row with the alert menu is sent only for a choice with at least one flag set.
        if (choice->flags) gui.core.outbox().buddyItemMenu(buddy->buddyKey, gui.core.menus().buddyRowAlert);
    }
    if (!stored) showBox(dialog, "Nothing to save!", "Error");
    return stored;
}

INT_PTR CALLBACK alertEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    // Only OK calls storeAlert. When it returns false the message still counts as handled, and the
    // return skips DestroyWindow so that the user's input survives.
    if (id == IDOK && !storeAlert(*guiOf(dialog), dialog)) return TRUE;
    if (id == IDOK || id == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
}

// ---- 155: the session to send from ---------------------------------------------

// False when the dialog stays open.
bool sendFromChosenSession(GuiContext& gui, HWND dialog) {
    // The login is the text openSessionChooser put into this control. Several choosers may be open
    // at once, so each carries its own buddy in its window.
    const std::string login = itemText(dialog, IDC_CHOOSE_BUDDY);
    const std::string chosen = medium::selectedListText(dialog, IDC_CHOOSE_SESSIONS);
    {
        MsnCore::Guard guard(gui.core);
        KnownBuddy* buddy = gui.core.knownBuddies(guard).find(login);
        if (!buddy) return false;
        if (!chosen.empty()) {
            // The list was filled when the dialog opened, so the name is resolved again here: a
            // session that has gone since gives null, and the dialog stays open.
            MsnSession* session = gui.core.findSessionByName(guard, chosen);
            return session && openConversationWith(gui.core, guard, *session, buddy->login, buddy->displayName);
        }
    }
    // Only an empty selection gets here, and the guard has already been released.
    showBox(dialog, "Please select a connection!", "Error");
    return false;
}

INT_PTR CALLBACK sessionChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK && !sendFromChosenSession(*guiOf(dialog), dialog)) return TRUE;
    if (id == IDOK || id == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
}

}  // namespace

void openAlertEditor(GuiContext& gui, const std::string& login) {
    std::optional<medium::BuddyAlert> alert;
    {
        MsnCore::Guard guard(gui.core);
        medium::BuddyAlert* found = gui.core.settings().alerts.findBuddyAlert(login);
        // The alert is copied under the lock, because the pointer leads into the shared settings
        // and the dialog is filled after the lock is released.
        if (medium::isFound(found)) alert = *found;
    }
    bool created;
    HWND dialog = openOnce(gui, gui.dialogs.alertEditor, IDD_ALERT_EDITOR, alertEditorProc, gui.hostWindow, created);
    if (!dialog) return;
    // An editor that was already open is only shown again, so its fields keep what the user has
    // typed.
    if (created) medium::fillAlertEditor(dialog, login, alert ? &*alert : nullptr);
    ShowWindow(dialog, SW_SHOW);
}

void showAlertNotice(GuiContext& gui, const std::string& login, int32_t reason) {
    // Tested before a window is made, so a reason without a text creates nothing.
    if (!medium::alertNoticeFormat(reason)) return;
    HWND notice = openAnother(gui, IDD_ALERT_NOTICE, noticeProc, nullptr);
    if (!notice) return;
    medium::fillAlertNotice(notice, reason, login);
    ShowWindow(notice, SW_SHOW);
}

void openSessionChooser(GuiContext& gui, const std::string& login) {
    std::vector<std::string> logins;
    {
        // Only the names are taken out of the lock; creating the dialog and filling its list need
        // no session pointers.
        MsnCore::Guard guard(gui.core);
        for (auto& session : gui.core.sessions(guard))
            if (isConnected(*session)) logins.push_back(session->login);
    }
    HWND dialog = openAnother(gui, IDD_CHOOSE_SESSION, sessionChooserProc, nullptr);
    if (!dialog) return;
    // This control is also where sendFromChosenSession reads the buddy's login back from.
    SetDlgItemText(dialog, IDC_CHOOSE_BUDDY, login.c_str());
    for (const std::string& name : logins)
        SendDlgItemMessage(dialog, IDC_CHOOSE_SESSIONS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ShowWindow(dialog, SW_SHOW);
}

}  // namespace msn

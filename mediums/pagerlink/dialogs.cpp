// Dialogs 150, 151, 154 and 155.
#include "dialogs.h"

#include <stdlib.h>

#include "alert_dialogs.h"
#include "control_text.h"
#include "dialog_placement.h"
#include "pagerlink_resource_ids.h"
#include "shellapi.h"
#include "winuser.h"

namespace yahoo {

namespace {

// Runs the medium's small dialogs, which read and change the core's state on behalf of the user.
// Creating a dialog passes the PagerDialogs object along; at WM_INITDIALOG serveOkCancel stores it
// in the window, and at a later command this function gets it back to call the dialog's OK
// handler. A handler that returns false leaves its dialog open. The handlers look at the core
// under a guard, and the error boxes come after the guard has ended, because a message box waits
// for the user.
PagerDialogs* owner(HWND dialog) { return reinterpret_cast<PagerDialogs*>(GetWindowLongPtr(dialog, DWLP_USER)); }

void keepOwner(HWND dialog, LPARAM lParam) { SetWindowLongPtr(dialog, DWLP_USER, lParam); }

}  // namespace

HWND PagerDialogs::create(int id, HWND ownerWindow, DLGPROC proc) {
    // The object travels as the creation parameter, which Windows hands to the procedure as lParam
    // of WM_INITDIALOG.
    HWND dialog = CreateDialogParam(m_module, MAKEINTRESOURCE(id), ownerWindow, proc, reinterpret_cast<LPARAM>(this));
    if (dialog) medium::centerOverOwner(ownerWindow, dialog);
    return dialog;
}

// The shared path of the three dialogs with an OK handler. For OK with no ID typed, messageOk
// shows its box and returns false, so the window and its kept handle stay; Cancel skips the
// handler and goes straight to the closing steps.
INT_PTR PagerDialogs::serveOkCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                    bool (PagerDialogs::*ok)(HWND), HWND PagerDialogs::*kept) {
    if (message == WM_INITDIALOG) {
        keepOwner(dialog, lParam);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    PagerDialogs* self = owner(dialog);
    int id = LOWORD(wParam);
    // TRUE says the command was handled, though the dialog remains for the user to correct.
    if (id == IDOK && !(self->*ok)(dialog)) return TRUE;
    if (id != IDOK && id != IDCANCEL) return FALSE;
    // The handle is cleared so that the next opening creates a new dialog instead of using a
    // destroyed window.
    if (kept) self->*kept = nullptr;
    DestroyWindow(dialog);
    return TRUE;
}

// Clearing both handles makes a second call do nothing, which matters because the destructor calls
// this again after an earlier explicit call.
void PagerDialogs::destroyAll() {
    if (m_alertEditor) DestroyWindow(m_alertEditor);
    if (m_messageDialog) DestroyWindow(m_messageDialog);
    m_alertEditor = m_messageDialog = nullptr;
}

void PagerDialogs::messageBox(const char* text, const char* caption) {
    MessageBox(m_hostWindow, text, caption, MB_OK);
}

void PagerDialogs::openWebPage(const std::string& address) {
    ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// ---- 151: a buddy alert -----------------------------------------------------

void PagerDialogs::showBuddyAlert(const std::string& id, int32_t kind) {
    // A kind without a notice format has nothing to show, so no window is made for it.
    if (!medium::alertNoticeFormat(kind)) return;
    HWND dialog = create(IDD_BUDDY_ALERT, nullptr, alertProc);
    if (!dialog) return;
    medium::fillAlertNotice(dialog, kind, id);
    ShowWindow(dialog, SW_SHOW);
}

// This dialog needs nothing from its owner, so it ignores the creation parameter and both buttons
// merely close it.
INT_PTR CALLBACK PagerDialogs::alertProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return FALSE;
}

// ---- 150: edit a buddy alert ------------------------------------------------

// The editor is reused for another buddy: what it showed before goes.
void PagerDialogs::openAlertEditor(const std::string& id) {
    if (!m_alertEditor) m_alertEditor = create(IDD_ALERT_EDITOR, m_hostWindow, alertEditorProc);
    if (!m_alertEditor) return;
    // Stays at its defaults when the buddy has no alert yet, so the editor then shows those. It is
    // a copy because the stored alert may only be read under the guard, while the controls are
    // filled after it.
    medium::BuddyAlert shown;
    {
        PagerCore::Guard guard(m_core);
        medium::BuddyAlert* alert = m_core.settings().alerts.findBuddyAlert(id);
        if (medium::isFound(alert)) shown = *alert;
    }
    medium::fillAlertEditor(m_alertEditor, id, &shown);
    ShowWindow(m_alertEditor, SW_SHOW);
}

// Takes the choice from the controls before locking, then checks the buddy and stores the alert
// under one guard, so the buddy cannot disappear between the two steps.
bool PagerDialogs::alertEditorOk(HWND dialog) {
    std::optional<medium::AlertChoice> choice = medium::readAlertEditor(dialog);
    if (!choice) return false;
    bool stored;
    {
        PagerCore::Guard guard(m_core);
        KnownBuddy* known = m_core.knownBuddies(guard).find(choice->login);
        // An ID that is not among the known buddies leaves the editor open without a message.
        if (!known) return false;
        stored = medium::storeAlertChoice(m_core.settings().alerts, *choice);
        // The buddy's row gets the menu for buddies with an alert only when at least one flag was
        // chosen.
        if (choice->flags) m_core.outbox().buddyItemMenu(known->buddyKey, m_core.menus().buddyRowAlert);
    }
    if (!stored) {
        MessageBox(dialog, "Nothing to save!", "Error", MB_OK);
        return false;
    }
    return true;
}

INT_PTR CALLBACK PagerDialogs::alertEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return serveOkCancel(dialog, message, wParam, lParam, &PagerDialogs::alertEditorOk, &PagerDialogs::m_alertEditor);
}

// ---- 154: message a typed ID ------------------------------------------------

void PagerDialogs::openMessageDialog(int32_t cid) {
    if (!m_messageDialog) m_messageDialog = create(IDD_SEND_MESSAGE, m_hostWindow, messageProc);
    if (!m_messageDialog) return;
    // The dialog is reused for different sessions, so the cid is kept in a control and read back
    // on OK: cid 3 is written as "3" and becomes 3 again in messageOk.
    SetDlgItemText(m_messageDialog, IDC_MESSAGE_CID, std::to_string(cid).c_str());
    ShowWindow(m_messageDialog, SW_SHOW);
}

bool PagerDialogs::messageOk(HWND dialog) {
    int32_t cid = atoi(medium::controlText(dialog, IDC_MESSAGE_CID).c_str());
    std::string id = medium::controlText(dialog, IDC_MESSAGE_ID);
    {
        PagerCore::Guard guard(m_core);
        PagerSession* session = m_core.findSessionById(guard, cid);
        // The session may have been freed while the dialog was open, hence the fresh lookup by
        // cid.
        if (!session) return false;
        if (!id.empty()) {
            // An existing conversation is left as it is, and the dialog closes just the same.
            if (!m_core.findImWindow(guard, cid, id)) {
                // The window is listed with id -1 until the answer to openConversation brings the
                // real one. Listing it now lets a second request for the same name find it.
                medium::ImWindow* window = m_core.windows(guard).addImWindow(id, -1, cid);
                window->buddyName = id;
                bool detached = m_core.settings().prefs.getPrefInt(IM_DETACHED) != 0;
                PagerCore& core = m_core;
                // The answer comes later, after this guard has ended, so the continuation holds
                // copies of cid and id and looks the window up again under its own guard. If the
                // conversation has gone by then, the answer is dropped.
                m_core.outbox().openConversation(cid, id, detached, true, [&core, cid, id](int32_t opened) {
                    PagerCore::Guard inner(core);
                    if (medium::ImWindow* found = core.findImWindow(inner, cid, id)) found->windowId = opened;
                });
            }
            return true;
        }
    }
    MessageBox(dialog, "You must enter an ID!", "Error", MB_OK);
    return false;
}

INT_PTR CALLBACK PagerDialogs::messageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return serveOkCancel(dialog, message, wParam, lParam, &PagerDialogs::messageOk, &PagerDialogs::m_messageDialog);
}

// ---- 155: choose the session ------------------------------------------------

void PagerDialogs::openSessionChooser(const std::string& id) {
    HWND dialog = create(IDD_CHOOSE_SESSION, nullptr, chooserProc);
    if (!dialog) return;
    SetDlgItemText(dialog, IDC_SESSION_BUDDY, id.c_str());
    {
        PagerCore::Guard guard(m_core);
        // Only online sessions are offered. The guard is held while the list box is filled because
        // the names are passed as pointers into the sessions.
        for (auto& session : m_core.sessions(guard))
            if (session->state == STATE_ONLINE)
                SendDlgItemMessage(dialog, IDC_SESSION_LIST, LB_ADDSTRING, 0,
                                   reinterpret_cast<LPARAM>(session->screenName.c_str()));
    }
    ShowWindow(dialog, SW_SHOW);
}

bool PagerDialogs::chooserOk(HWND dialog) {
    std::string id = medium::controlText(dialog, IDC_SESSION_BUDDY);
    std::string name = medium::selectedListText(dialog, IDC_SESSION_LIST);
    {
        PagerCore::Guard guard(m_core);
        KnownBuddy* known = m_core.knownBuddies(guard).find(id);
        // The buddy is looked up again by ID, since it may have left the list while the dialog was
        // open.
        if (!known) return false;
        if (!name.empty()) {
            PagerSession* session = m_core.findSessionByName(guard, name);
            // If that session already has a conversation under the buddy's display name, the
            // dialog stays open and another session can be picked.
            if (session && m_core.findImWindow(guard, session->cid, known->displayName)) return false;
            if (session) openPickedConversation(m_core, guard, *session, known->id, known->displayName, false);
            // This is also reached when the chosen session no longer exists: the dialog then
            // closes without opening a conversation.
            return true;
        }
    }
    MessageBox(dialog, "Please select a connection!", "Error", MB_OK);
    return false;
}

INT_PTR CALLBACK PagerDialogs::chooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // There is no member to clear on closing, so null is passed for the kept handle.
    return serveOkCancel(dialog, message, wParam, lParam, &PagerDialogs::chooserOk, nullptr);
}

}  // namespace yahoo

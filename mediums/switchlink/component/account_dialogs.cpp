// Dialogs 110, 116 and 119: what a session's user changes or decides. Each
// names its session in its title, as the commands that opened it gave it.
#include <stdlib.h>

#include "commands.h"
#include "dialogs.h"
#include "resource_ids.h"
#include "winuser.h"

namespace msn {

namespace {

// ---- 110: the display name ---------------------------------------------------

// False when the dialog stays open.
bool changeDisplayName(GuiContext& gui, HWND dialog) {
    // The login is read back from the title that openDisplayNameDialog set, so the text after the
    // colon there must stay the login alone.
    std::optional<std::string> login = titleAfterColon(dialog);
    if (!login) return true;
    std::string name = itemText(dialog, IDC_DISPLAY_NAME_TEXT);
    if (name.empty()) {
        showBox(dialog, "Please enter a new display name.", "Error");
        return false;
    }
    // The lock is taken only after the message box above, which would otherwise hold it for as
    // long as the box is open.
    MsnCore::Guard guard(gui.core);
    MsnSession* session = gui.core.findSessionByName(guard, *login);
    // The session may have ended while the dialog was open. There is then nothing to change, and
    // true lets the dialog close.
    if (!session) return true;
    sendDisplayName(gui.core, *session, name);
    medium::SavedAccount* account = gui.core.settings().accounts.findExact(session->login);
    // The saved account gets the name as typed, so it matches what was just sent for the session.
    // A login without a saved account is passed over.
    if (medium::isFound(account)) account->profileName = name;
    return true;
}

INT_PTR CALLBACK displayNameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    // The change is tried only for OK. When it returns false the dialog stays open for another
    // attempt, while Cancel goes straight to closing.
    if (id == IDOK && !changeDisplayName(*guiOf(dialog), dialog)) return TRUE;
    if (id == IDOK || id == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
}

// ---- 116: may a user who added the user see the user? ------------------------

// Yes puts the user on the allow list, No on the block list, taking the
// user off the other list first; a user already on the chosen list stays.
void decideAboutUser(GuiContext& gui, HWND dialog, bool allow) {
    std::optional<std::string> login = titleBeforeColon(dialog);
    std::string user = itemText(dialog, IDC_ALLOW_LOGIN);
    // Nothing is sent without a session name and a usable login, but allowUserProc closes the
    // dialog all the same.
    if (!login || !isUsableLogin(user)) return;
    MsnCore::Guard guard(gui.core);
    MsnSession* session = gui.core.findSessionByName(guard, *login);
    if (!session) return;
    // The references let one path serve both answers: with Yes the allow list is chosen and the
    // block list is the other, with No the reverse.
    EntryList& chosen = allow ? session->allowList : session->blockList;
    EntryList& other = allow ? session->blockList : session->allowList;
    // This comes before any removal, so a user already on the chosen list causes no command at
    // all.
    if (chosen.find(user)) return;
    if (ListEntry* entry = other.find(user)) {
        // The removal is sent before the addition. Yes for a blocked user sends REM on "BL" and
        // then ADD on "AL", and the session's own lists are changed in step with the commands.
        sendListChange(gui.core, *session, false, allow ? "BL" : "AL", user);
        other.remove(entry);
    }
    // No friendly name is known here, so the login stands in for it, both in the command and in
    // the list.
    sendListChange(gui.core, *session, true, allow ? "AL" : "BL", user, user);
    chosen.add(user, user);
}

INT_PTR CALLBACK allowUserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    // Only the two answers close this dialog; other commands, IDCANCEL included, are left
    // unhandled.
    if (id != IDC_ALLOW_YES && id != IDC_ALLOW_NO) return FALSE;
    decideAboutUser(*guiOf(dialog), dialog, id == IDC_ALLOW_YES);
    DestroyWindow(dialog);
    return TRUE;
}

// ---- 119: invite a user to a conversation ------------------------------------

// False when the dialog stays open.
bool invite(GuiContext& gui, HWND dialog) {
    std::optional<std::string> login = titleBeforeColon(dialog);
    if (!login) return true;
    std::string name = itemText(dialog, IDC_INVITE_NAME);
    {
        // This block ends the lock before the error box below is shown. An unusable name is the
        // one case that falls out of it; the others return inside.
        MsnCore::Guard guard(gui.core);
        MsnSession* session = gui.core.findSessionByName(guard, *login);
        if (!session) return true;
        if (isUsableLogin(name)) {
            // The number was put into the dialog by openInviteDialog. If no switchboard has that
            // window any more, nothing is sent and the dialog still closes.
            int32_t windowId = atoi(itemText(dialog, IDC_INVITE_WINDOW).c_str());
            if (Switchboard* board = gui.core.findSwitchboardByWindow(*session, windowId))
                gui.core.sendCommand(*session, board->link, "CAL", name);
            return true;
        }
    }
    showBox(dialog, "You must enter a username to invite!", "Error");
    return false;
}

INT_PTR CALLBACK inviteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    trackDialog(dialog, message, lParam);
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK && !invite(*guiOf(dialog), dialog)) return TRUE;
    if (id == IDOK || id == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
}

}  // namespace

void openDisplayNameDialog(GuiContext& gui, const std::string& login, const std::string& displayName) {
    bool created;
    HWND dialog = openOnce(gui, gui.dialogs.displayName, IDD_DISPLAY_NAME, displayNameProc, gui.hostWindow, created);
    if (!dialog) return;
    // The texts are set only for a new dialog. One that is already open keeps its session and
    // whatever the user has typed.
    if (created) {
        setFormattedText(dialog, "Change Display Name: %s", login);
        SetDlgItemText(dialog, IDC_DISPLAY_NAME_TEXT, displayName.c_str());
    }
    ShowWindow(dialog, SW_SHOW);
}

void openAllowDialog(GuiContext& gui, const std::string& login, const std::string& user) {
    HWND dialog = openAnother(gui, IDD_ALLOW_USER, allowUserProc, gui.hostWindow);
    if (!dialog) return;
    // The login must stand before the colon, because decideAboutUser reads it from there to find
    // the session.
    setFormattedText(dialog, "%s: Allow user to see you?", login);
    SetDlgItemText(dialog, IDC_ALLOW_LOGIN, user.c_str());
    ShowWindow(dialog, SW_SHOW);
}

void openInviteDialog(GuiContext& gui, const std::string& login, int32_t windowId) {
    bool created;
    HWND dialog = openOnce(gui, gui.dialogs.invite, IDD_INVITE, inviteProc, gui.hostWindow, created);
    if (!dialog) return;
    if (created) {
        // The window number travels as text in the dialog, so the invitation goes to the
        // conversation it was opened for.
        SetDlgItemText(dialog, IDC_INVITE_WINDOW, std::to_string(windowId).c_str());
        setFormattedText(dialog, "%s: Invite to Conversation", login);
    }
    // Shown last, so a new dialog appears with its title and window number already set.
    ShowWindow(dialog, SW_SHOW);
}

}  // namespace msn

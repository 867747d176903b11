// Buddy Info and Directory Info, the buddy alert editor and notice, the
// two dialogs that start a conversation and the authorization request.
#include <stdlib.h>

#include <string>

#include "conversations.h"
#include "dialog_opening.h"
#include "control_text.h"
#include "handlers.h"
#include "resource_ids.h"
#include "winuser.h"

namespace oscar {

namespace {

using medium::controlText;

// Handles the buttons of the member dialogs and sends what they ask for over a session. A
// procedure picks out the clicks it knows and leaves the other messages to commonMessage. The
// steps behind the clicks read the controls first and then take the core's guard in short blocks,
// looking sessions and buddies up again in each, as a pointer found under one guard may be stale
// under the next. Error boxes, new windows and DestroyWindow come after the guard is released.
// Between opening and OK a dialog keeps its subject in its title or in its controls.
constexpr int kNameLength = 256;

// The first connected AIM session and its BOS connection; both null
// without such a session, the connection null when it has none.
struct AimSession {
    Session* session = nullptr;
    Connection* bos = nullptr;
};
// The caller's guard must cover both this lookup and the use of the pointers. A session without a
// BOS connection is a case of its own: askInfo keeps its dialog open for it, while
// askDirectoryInfo treats it like no session.
AimSession firstAimSession(OscarCore& core, OscarCore::Locked locked) {
    AimSession found;
    found.session = firstConnectedSession(core, locked, MEDIUM_AIM);
    if (found.session) found.bos = core.findConnection(*found.session, KIND_BOS);
    return found;
}

void addToCombo(HWND combo, const std::string& name, bool select) {
    // The search starts at -1 to cover the whole list and ignores case, so "Bob" finds an existing
    // "bob" and no second row is added. Either way `index` ends up as the row to select.
    LRESULT index =
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    if (index == CB_ERR) index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (select) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The history of names asked about fills the combo box; a name a caller
// asks about joins it and is chosen.
void openBuddyInfo(GuiContext& gui, HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_INFO_NAME);
    std::vector<std::string> history;
    std::string pending;
    {
        OscarCore::Guard guard(gui.core);
        // The names are copied so that the combo box can be filled after the guard is gone. The
        // copy is made before the pending name joins the history, which leaves it to addToCombo to
        // add that name to the box.
        for (const medium::StringItem& item : gui.core.settings().nameHistory) history.push_back(item.text);
        // Swapping with an empty string takes the name and clears the shared slot in one step, so
        // the next opening does not choose it again.
        pending.swap(gui.core.dialogs().pendingInfoName);
        if (!pending.empty() && !medium::isFound(gui.core.settings().nameHistory.findStringItem(pending)))
            gui.core.settings().nameHistory.addStringItem(pending);
    }
    for (const std::string& name : history) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (!pending.empty())
        addToCombo(combo, pending, true);
    else
        SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// The name typed or chosen; empty (after saying so) when there is none.
std::string infoName(HWND dialog) {
    std::string name = controlText(dialog, IDC_INFO_NAME, kNameLength);
    if (name.empty()) {
        showError(dialog, "You must enter a screen name!");
        return name;
    }
    // This only extends the combo box, without moving its selection. The stored history gets the
    // name in askInfo, so a name used just for directory info is not kept there by this path.
    addToCombo(GetDlgItem(dialog, IDC_INFO_NAME), name, false);
    return name;
}

// The dialog stays open while an AIM session is connected, so that the user can ask about one name
// after another. It closes when no such session is left; an empty name also leaves it open, for
// another try.
void askInfo(GuiContext& gui, HWND dialog) {
    std::string name = infoName(dialog);
    if (name.empty()) return;
    {
        OscarCore::Guard guard(gui.core);
        AimSession aim = firstAimSession(gui.core, guard);
        if (aim.session) {
            if (aim.bos) {
                medium::StringList& history = gui.core.settings().nameHistory;
                if (!medium::isFound(history.findStringItem(name))) history.addStringItem(name);
                requestUserInfo(gui.core, *aim.session, *aim.bos, name, 1);
            }
            return;
        }
    }
    DestroyWindow(dialog);
}

void askDirectoryInfo(GuiContext& gui, HWND dialog) {
    std::string name = infoName(dialog);
    if (name.empty()) return;
    // Only the answer is kept from the first guard. The window has to be opened without the lock,
    // and by then the connection found here may be gone.
    bool asked;
    {
        OscarCore::Guard guard(gui.core);
        AimSession aim = firstAimSession(gui.core, guard);
        asked = aim.bos != nullptr;
    }
    if (!asked) {
        DestroyWindow(dialog);
        return;
    }
    // The window is there before the reply that fills it.
    OpenedDialog opened = openOnce(gui, &OscarDialogs::directoryInfo, IDD_DIRECTORY_INFO, dialogs::directoryInfo,
                                   gui.hostWindow);
    if (!opened.window) return;
    ShowWindow(opened.window, SW_SHOW);
    setTitle(opened.window, "Directory Info: %s", name);
    // The session is looked up afresh because the guard was released while the window opened. If
    // the connection went away meanwhile, the window stays but no request is sent.
    OscarCore::Guard guard(gui.core);
    AimSession aim = firstAimSession(gui.core, guard);
    if (aim.bos) requestDirectoryInfo(gui.core, *aim.session, *aim.bos, name);
}

// OK in the alert editor: the alert of the buddy named in the title gets
// the checked reasons, and the buddy's row the menu with "Remove Alert".
void saveAlert(GuiContext& gui, HWND dialog) {
    const std::string name = titleSubject(dialog);
    const bool save = isChecked(dialog, IDC_ALERT_SAVE);
    bool nothingToSave = false;
    {
        OscarCore::Guard guard(gui.core);
        KnownBuddy* known = gui.core.findKnownBuddy(guard, name);
        if (!known) return;
        medium::BuddyAlertList& alerts = gui.core.settings().alerts;
        medium::BuddyAlert* alert = alerts.findBuddyAlert(name);
        // An alert the buddy already has is reused, so editing it again does not add a second
        // entry.
        if (!medium::isFound(alert)) alert = alerts.newBuddyAlert(name);
        // Clearing first makes the result exactly the boxes checked now. If sign-on was set before
        // and only the away box is checked this time, the alert ends with ALERT_BACK_FROM_AWAY
        // alone.
        alert->flags = 0;
        alert->saved = 0;
        HMENU menu = gui.core.menus().row(known->medium, true);
        const std::pair<int, int32_t> reasons[] = {{IDC_ALERT_ON_SIGN_ON, medium::ALERT_SIGNS_ON},
                                                   {IDC_ALERT_ON_IDLE_END, medium::ALERT_BACK_FROM_IDLE},
                                                   {IDC_ALERT_ON_AWAY_END, medium::ALERT_BACK_FROM_AWAY}};
        // The row's menu is changed only from inside a checked reason, so an alert without reasons
        // does not give the row the alert menu here.
        for (const auto& [box, flag] : reasons)
            if (isChecked(dialog, box)) {
                alert->flags |= flag;
                gui.core.outbox().buddyItemMenu(known->medium, known->buddyKey, menu);
            }
        // Saving needs at least one reason. The result is only noted here, since the error box
        // must wait until the guard is released; the dialog then stays open so that a reason can
        // be checked.
        if (save && alert->flags == 0) {
            nothingToSave = true;
        } else if (save) {
            alert->saved = 1;
            gui.core.outbox().buddyItemMenu(known->medium, known->buddyKey, menu);
        }
    }
    if (nothingToSave) return showError(dialog, "Nothing to save!");
    DestroyWindow(dialog);
}

// OK in Send an Instant Message: a conversation with the typed name on the
// session the dialog was opened for.
void sendImOk(GuiContext& gui, HWND dialog) {
    // The id is read back as a signed number from the hidden control that was filled when the
    // dialog was created, so the dialog stays tied to that session.
    const int32_t cid = static_cast<int32_t>(GetDlgItemInt(dialog, IDC_HIDDEN_CID, nullptr, TRUE));
    {
        OscarCore::Guard guard(gui.core);
        if (!gui.core.findSessionById(guard, cid)) return;
    }
    const std::string name = controlText(dialog, IDC_SEND_IM_NAME, kNameLength);
    if (name.empty()) return showError(dialog, "You must enter a screen name!");
    {
        OscarCore::Guard guard(gui.core);
        // The guard was released to read the name and perhaps show the error, so the session is
        // looked up once more and may now be null.
        Session* session = gui.core.findSessionById(guard, cid);
        // A conversation that exists already is left as it is; the dialog closes in both cases.
        if (session && !findConversation(gui.core, *session, name))
            ensureConversation(gui.core, *session, name, name, ConversationOpening{std::nullopt, true});
    }
    DestroyWindow(dialog);
}

// OK in "Choose where to send the IM from...": the conversation with the
// buddy opens on the chosen account's session.
void chooseSessionOk(GuiContext& gui, HWND dialog) {
    const std::string buddy = controlText(dialog, IDC_HIDDEN_BUDDY, kNameLength);
    bool known;
    {
        OscarCore::Guard guard(gui.core);
        // Kept as a yes or no, because the buddy pointer must not be used after this guard. The
        // later block finds the buddy again.
        known = gui.core.findKnownBuddy(guard, buddy) != nullptr;
    }
    if (!known) {
        DestroyWindow(dialog);
        return;
    }
    const std::string login = medium::selectedListText(dialog, IDC_CHOOSE_SESSION_LIST);
    // Without a selected row the dialog stays open, so the user can still pick an account.
    if (login.empty()) return showError(dialog, "Please select a connection!");
    {
        OscarCore::Guard guard(gui.core);
        KnownBuddy* known = gui.core.findKnownBuddy(guard, buddy);
        Session* session = gui.core.findSessionByName(guard, login);
        if (!known || !session) return;
        if (findConversation(gui.core, *session, known->displayName)) return;
        // The display name is what findConversation was just asked for, so the lookup and the new
        // conversation must use the same one.
        ensureConversation(gui.core, *session, known->displayName, known->name, ConversationOpening{true, true});
    }
    DestroyWindow(dialog);
}

// The session id and the UIN come from the dialog's own controls. When the session or its BOS
// connection is gone no answer is sent, but the dialog closes all the same.
void answerAuthorization(GuiContext& gui, HWND dialog, bool granted) {
    const int32_t cid = static_cast<int32_t>(GetDlgItemInt(dialog, IDC_AUTH_SESSION, nullptr, TRUE));
    const std::string uin = controlText(dialog, IDC_AUTH_UIN, kNameLength);
    {
        OscarCore::Guard guard(gui.core);
        Session* session = gui.core.findSessionById(guard, cid);
        Connection* bos = session ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
        if (bos) sendIcqAuthAnswer(gui.core, *session, *bos, uin, granted);
    }
    DestroyWindow(dialog);
}

// The part every dialog here shares: it forgets its handle when it goes,
// and a button it does not handle itself (Close, Cancel) destroys it.
INT_PTR commonMessage(HWND dialog, UINT message, WPARAM wParam) {
    // TRUE lets the system put the focus on the first control.
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_DESTROY) {
        forgetDialog(dialog);
        return FALSE;
    }
    // OK gets here only when the procedure did not take it itself, so in the dialogs that merely
    // show something OK closes just as Cancel does.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK)) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return FALSE;
}

// The high word keeps out other notifications of the same control, such as focus changes. Pressing
// Enter for a default OK button arrives in the same form and counts as a click.
bool clicked(UINT message, WPARAM wParam, int control) {
    return message == WM_COMMAND && LOWORD(wParam) == control && HIWORD(wParam) == BN_CLICKED;
}

}  // namespace

namespace dialogs {

INT_PTR CALLBACK buddyInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    if (!gui) return FALSE;
    if (message == WM_INITDIALOG) {
        openBuddyInfo(*gui, dialog);
        return TRUE;
    }
    // The comma runs the void step and then returns TRUE, which tells the dialog manager that the
    // message was handled.
    if (clicked(message, wParam, IDOK)) return askInfo(*gui, dialog), TRUE;
    if (clicked(message, wParam, IDC_INFO_DIRECTORY)) return askDirectoryInfo(*gui, dialog), TRUE;
    return commonMessage(dialog, message, wParam);
}

INT_PTR CALLBACK directoryInfo(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return commonMessage(dialog, message, wParam);
}

INT_PTR CALLBACK alertEditor(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    // Taking OK here keeps it from commonMessage, which would close the window at once; saveAlert
    // can thus leave it open after an error.
    if (gui && clicked(message, wParam, IDOK)) return saveAlert(*gui, dialog), TRUE;
    return commonMessage(dialog, message, wParam);
}

INT_PTR CALLBACK alertNotice(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    return commonMessage(dialog, message, wParam);
}

INT_PTR CALLBACK sendInstantMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    if (gui && clicked(message, wParam, IDOK)) return sendImOk(*gui, dialog), TRUE;
    return commonMessage(dialog, message, wParam);
}

INT_PTR CALLBACK chooseSession(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    if (gui && clicked(message, wParam, IDOK)) return chooseSessionOk(*gui, dialog), TRUE;
    return commonMessage(dialog, message, wParam);
}

INT_PTR CALLBACK authorizationRequest(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    GuiContext* gui = dialogGui();
    if (gui && clicked(message, wParam, IDC_AUTH_ACCEPT)) return answerAuthorization(*gui, dialog, true), TRUE;
    if (gui && clicked(message, wParam, IDC_AUTH_DECLINE)) return answerAuthorization(*gui, dialog, false), TRUE;
    // Cancel ends up here and closes the dialog without sending either answer.
    return commonMessage(dialog, message, wParam);
}

}  // namespace dialogs
}  // namespace oscar

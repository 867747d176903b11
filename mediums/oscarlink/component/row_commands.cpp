// The commands of buddy-list rows, Buddy Info, the ICQ details dialog and
// the Info button.
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <array>
#include <vector>

#include "commands.h"
#include "conversations.h"
#include "dialog_opening.h"
#include "handlers.h"
#include "resource_ids.h"
#include "winuser.h"

namespace oscar {

namespace {

// "1:name:display name" split at its first two colons.
bool splitKey(const std::string& key, std::string& name, std::string& displayName) {
    // Later colons stay in the display name: "1:12345:Bob:x" has its second colon at index 7, so
    // the name is "12345" and the display name "Bob:x".
    if (!nameOfKey(key, name)) return false;
    displayName = key.substr(key.find(':', key.find(':') + 1) + 1);
    return true;
}

void chooseSession(GuiContext& gui, int32_t medium, const std::string& buddy) {
    std::vector<std::string> logins;
    {
        OscarCore::Guard guard(gui.core);
        // The walk starts from null and ends when nextSession returns null. Only the logins are
        // copied out, because the sessions belong to the core.
        for (Session* session = nullptr; (session = gui.core.nextSession(guard, session));)
            if (session->medium() == medium && isConnected(*session)) logins.push_back(session->login);
    }
    OpenedDialog opened =
        openOnce(gui, &OscarDialogs::chooseSession, IDD_CHOOSE_SESSION, dialogs::chooseSession, nullptr);
    if (!opened.window) return;
    // An open one is asked again, for this buddy.
    SetDlgItemText(opened.window, IDC_HIDDEN_BUDDY, buddy.c_str());
    HWND list = GetDlgItem(opened.window, IDC_CHOOSE_SESSION_LIST);
    // A dialog that was already open still lists the earlier logins, so the list is emptied before
    // it is filled.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& login : logins) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(login.c_str()));
    ShowWindow(opened.window, SW_SHOW);
}

}  // namespace

void sendInstantMessageTo(GuiContext& gui, int32_t medium, const std::string& key) {
    std::string name, displayName;
    if (!splitKey(key, name, displayName)) return;
    // Decided under the guard and carried out after it, so that no box or dialog opens while the
    // core is locked.
    enum class Then { Nothing, SayOffline, ChooseSession } then = Then::Nothing;
    {
        OscarCore::Guard guard(gui.core);
        int sessions = 0;
        Session* session = lastConnectedSession(gui.core, guard, medium, &sessions);
        SessionBuddy* buddy = session ? gui.core.findSessionBuddy(*session, name) : nullptr;
        if (!buddy) return;
        // Being offline stops a message to an AIM buddy only. An ICQ buddy goes on and gets the
        // note below printed in the new conversation.
        if (!session->isIcq && !buddy->online) {
            then = Then::SayOffline;
        } else if (sessions > 1) {
            then = Then::ChooseSession;
            // Replaces the name from the key with the one the session's buddy holds, which is what
            // the chooser is given.
            name = buddy->name;
        } else if (!findConversation(gui.core, *session, displayName)) {
            ensureConversation(gui.core, *session, displayName, name, ConversationOpening{true, true});
            if (!buddy->online)
                gui.core.outbox().printToWindow(*session, displayName,
                                                "NOTE: This user is offline.  Your messages will be received when "
                                                "he/she logs into ICQ.");
        }
    }
    if (then == Then::SayOffline) showBox(nullptr, "Buddy Offline: User is not online.", "Buddy Offline");
    if (then == Then::ChooseSession) chooseSession(gui, medium, name);
}

void editBuddyAlert(GuiContext& gui, const std::string& key) {
    std::string name;
    if (!nameOfKey(key, name)) return;
    // A copy, as the alert in the list may be used only under the guard, while the dialog is
    // filled after it.
    std::optional<medium::BuddyAlert> alert;
    {
        OscarCore::Guard guard(gui.core);
        medium::BuddyAlert* found = gui.core.settings().alerts.findBuddyAlert(name);
        if (medium::isFound(found)) alert = *found;
    }
    OpenedDialog opened = openOnce(gui, &OscarDialogs::alertEditor, IDD_ALERT_EDITOR, dialogs::alertEditor,
                                   gui.hostWindow);
    if (!opened.window) return;
    HWND dialog = opened.window;
    // A dialog that was already open keeps its buddy and its choices and is merely shown again.
    if (opened.created) {
        std::string text = "Select the options below to notify you when \"" + name + "\" is available, and click OK.";
        SetDlgItemText(dialog, IDC_ALERT_EDITOR_TEXT, text.c_str());
        setTitle(dialog, "Edit Buddy Alert: %s", name);
        // Checked for a new alert and an existing one alike; the boxes below are set only from an
        // existing alert.
        CheckDlgButton(dialog, IDC_ALERT_SHOW, BST_CHECKED);
        if (alert) {
            CheckDlgButton(dialog, IDC_ALERT_ON_SIGN_ON, alert->flags & medium::ALERT_SIGNS_ON ? BST_CHECKED : 0);
            CheckDlgButton(dialog, IDC_ALERT_ON_IDLE_END, alert->flags & medium::ALERT_BACK_FROM_IDLE ? BST_CHECKED : 0);
            CheckDlgButton(dialog, IDC_ALERT_ON_AWAY_END, alert->flags & medium::ALERT_BACK_FROM_AWAY ? BST_CHECKED : 0);
            CheckDlgButton(dialog, IDC_ALERT_SAVE, alert->saved ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    ShowWindow(dialog, SW_SHOW);
}

void removeBuddyAlert(GuiContext& gui, const std::string& key) {
    std::string name;
    if (!nameOfKey(key, name)) return;
    OscarCore::Guard guard(gui.core);
    medium::BuddyAlertList& alerts = gui.core.settings().alerts;
    medium::BuddyAlert* alert = alerts.findBuddyAlert(name);
    KnownBuddy* known = gui.core.findKnownBuddy(guard, name);
    // The buddy must be known as well, because its medium selects the row's new menu. If either is
    // missing, the alert is kept.
    if (!medium::isFound(alert) || !known) return;
    alerts.freeBuddyAlert(alert);
    gui.core.outbox().buddyItemMenu(known->medium, key, gui.core.menus().row(known->medium, false));
}

void toggleUinDisplay(GuiContext& gui, const std::string& key) {
    std::string uin;
    if (!nameOfKey(key, uin)) return;
    {
        OscarCore::Guard guard(gui.core);
        KnownBuddy* known = gui.core.findKnownBuddy(guard, uin);
        if (!known) return;
        Session* session = lastConnectedSession(gui.core, guard, MEDIUM_ICQ);
        // Any character other than a digit or newline marks a nickname: "Bob7" counts as one,
        // "12345" does not.
        bool nicknameShown = known->displayName.find_first_not_of("0123456789\n") != std::string::npos;
        if (nicknameShown) {
            // For 12345 the key becomes "1:12345:12345", with the number as its own display name.
            // The row and the known buddy are rekeyed under the same guard, and this direction
            // needs no connection.
            std::string uinKey = "1:" + uin + ":" + uin;
            gui.core.outbox().buddyRekey(key, uin, uinKey, MEDIUM_ICQ);
            gui.core.rekeyKnownBuddy(guard, *known, uinKey, uin);
            return;
        }
        Connection* bos = session ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
        if (bos) {
            // The search's answer renames the buddy.
            queueNicknameLookup(gui.core, *session, uin);
            icqSearchByUin(gui.core, *session, *bos, static_cast<uint32_t>(strtoul(uin.c_str(), nullptr, 10)));
            return;
        }
    }
    showBox(gui.hostWindow, "Toggle to Nickname: You must be connected to ICQ to use this feature!",
            "Toggle to Nickname");
}

void askBuddyInfo(GuiContext& gui, const std::string& name) {
    HWND open;
    {
        OscarCore::Guard guard(gui.core);
        open = gui.core.dialogs().buddyInfo;
        // The name has to be in place before the dialog opens, since the OK sent below uses it. An
        // open dialog is only shown again, so its pending name is left alone.
        if (!open || !IsWindow(open)) gui.core.dialogs().pendingInfoName = name;
    }
    if (open && IsWindow(open)) {
        ShowWindow(open, SW_SHOW);
        return;
    }
    OpenedDialog opened = openOnce(gui, &OscarDialogs::buddyInfo, IDD_BUDDY_INFO, dialogs::buddyInfo, gui.hostWindow);
    if (!opened.window) return;
    // Its OK asks for the pending name's information at once.
    SendMessage(opened.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ShowWindow(opened.window, SW_SHOW);
}

void openIcqDetails(GuiContext& gui, int32_t cid, const std::string& name, bool mine) {
    OpenedDialog opened =
        openOnce(gui, &OscarDialogs::icqDetailsDialog, IDD_ICQ_DETAILS, dialogs::icqDetails, gui.hostWindow);
    if (!opened.window) return;
    HWND dialog = opened.window;
    if (!opened.created) return;  // shown again as it is
    // Save and Update read the session id and the name back from these hidden controls.
    setNumberText(dialog, IDC_HIDDEN_CID, cid);
    setTitle(dialog, mine ? "View/Change My Details: %s" : "View Details: %s", name);
    SetDlgItemText(dialog, IDC_DETAILS_HIDDEN_NAME, name.c_str());
    std::array<HWND, DETAILS_PAGES> pages{};
    for (int page = 0; page < DETAILS_PAGES; ++page) {
        // The template id is computed from the page index, so the five page resources need
        // consecutive ids in page order.
        pages[page] = CreateDialogParam(gui.module, MAKEINTRESOURCE(IDD_ICQ_DETAILS_MAIN + page), dialog,
                                        dialogs::icqDetailsPage, 0);
        if (pages[page]) SetWindowPos(pages[page], nullptr, 167, 13, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    if (mine && pages[PAGE_MAIN]) SetDlgItemText(pages[PAGE_MAIN], IDC_DETAILS_MAIN_UIN, name.c_str());
    {
        OscarCore::Guard guard(gui.core);
        // The handles are stored before the request goes out and under the same guard, so the
        // replies find the pages to fill.
        gui.core.dialogs().icqDetails = pages;
        // The user's own details are not requested here; they come from the stored profile once
        // the guard is released.
        Session* session = mine ? nullptr : gui.core.findSessionById(guard, cid);
        Connection* bos = session ? gui.core.findConnection(*session, KIND_BOS) : nullptr;
        // The replies fill the pages.
        if (bos) icqRequestFullInfo(gui.core, *session, *bos, static_cast<uint32_t>(strtoul(name.c_str(), nullptr, 10)));
    }
    if (mine) dialogs::showStoredIcqDetails(gui.core, name, pages);
    ShowWindow(dialog, SW_SHOW);
    if (pages[PAGE_MAIN]) ShowWindow(pages[PAGE_MAIN], SW_SHOW);
}

void showUserDetails(GuiContext& gui, const std::string& key) {
    std::string uin;
    if (!nameOfKey(key, uin)) return;
    int32_t cid;
    {
        OscarCore::Guard guard(gui.core);
        Session* session = lastConnectedSession(gui.core, guard, MEDIUM_ICQ);
        // The details need an ICQ session with a BOS connection that has this buddy. Otherwise
        // nothing opens, and only the session's id leaves the guard.
        if (!session || !gui.core.findConnection(*session, KIND_BOS) || !gui.core.findSessionBuddy(*session, uin))
            return;
        cid = session->cid;
    }
    openIcqDetails(gui, cid, uin, false);
}

void onListButton(GuiContext& gui, const ListButtonRecord& record) {
    if (record.medium != MEDIUM_AIM && record.medium != MEDIUM_ICQ) return;
    if (!connectedOrSaid(gui, record.medium, "Info Error")) return;
    // The null tests come first because strcasecmp may not be given a null pointer. Case does not
    // matter, so "INFO" is accepted.
    if (!record.action || !record.button || !record.buddyKey || strcasecmp(record.action, "button_down") != 0 ||
        strcasecmp(record.button, "info") != 0)
        return;
    // Reads at most 4096 characters, so a key without a terminator cannot run on past that length.
    std::string key(record.buddyKey, strnlen(record.buddyKey, 4096));
    std::string name;
    if (!nameOfKey(key, name)) return;
    {
        OscarCore::Guard guard(gui.core);
        if (!gui.core.findKnownBuddy(guard, name)) return;
    }
    // askBuddyInfo takes the bare name, while showUserDetails takes the whole key and extracts the
    // number itself.
    if (record.medium == MEDIUM_AIM)
        askBuddyInfo(gui, name);
    else
        showUserDetails(gui, key);
}

}  // namespace oscar

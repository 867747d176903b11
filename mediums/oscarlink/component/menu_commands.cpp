// Event 100: which commands a record may carry, and the commands of a
// session's console and conversation windows.
#include <string.h>

#include <optional>

#include "commands.h"
#include "connect_events.h"
#include "dialog_opening.h"
#include "handlers.h"
#include "resource_ids.h"
#include "search_dialogs.h"
#include "winuser.h"

namespace oscar {

namespace {

// Runs the command that a menu record carries. runMediumCommand is the way in: it copies the
// record's text (at most 4096 bytes, empty for null) and, for a record with a session, offers the
// command to runOnSession under the guard. A command done there goes no further. For the others
// the needed facts are copied and the guard is released, because they open dialogs or boxes; buddy
// row commands and the user's own ICQ details are handled directly, and what remains goes to
// openForSession.
std::string copyOf(const char* text) { return text ? std::string(text, strnlen(text, 4096)) : std::string(); }

// These commands are about a buddy's row rather than a session's window, so runMediumCommand
// accepts them with the session id -1 and rejects other commands that come without a session.
bool isRowCommand(int32_t command) {
    switch (command) {
    case ID_BUDDY_ALERT:
    case ID_REMOVE_BUDDY_ALERT:
    case ID_SEND_IM:
    case ID_ROW_MEMBER_INFO:
    case ID_TOGGLE_UIN_NICKNAME:
    case ID_USER_DETAILS: return true;
    default: return false;
    }
}

// What a dialog command needs of its session, read under the lock.
struct SessionFacts {
    // Copies instead of a session pointer, so they remain usable after the guard is gone. For a
    // row command without a session the defaults stay, and those commands do not read them.
    int32_t cid = 0;
    std::string login;
    bool icq = false;
};

// The ICQ status commands: the status sent, the console line, and for the
// away ones the indicator they mark the console with.
struct IcqStatusCommand {
    int32_t command;
    uint32_t status;
    const char* line;
    const char* indicator;  // null: a command that ends an away mark
};
constexpr IcqStatusCommand kIcqStatusCommands[] = {
    {ID_ICQ_AVAILABLE, 0, "You have returned.", nullptr},
    {ID_ICQ_FREE_FOR_CHAT, 32, "You have been marked as being free for chat.", nullptr},
    {ID_ICQ_AWAY, 1, "You have been marked as being away.", "You are currently marked as away."},
    {ID_ICQ_NOT_AVAILABLE, 5, "You have been marked as being not available.",
     "You are currently marked as not available."},
    {ID_ICQ_OCCUPIED, 17, "You have been marked as being occupied.", "You are currently marked as occupied."},
    {ID_ICQ_DO_NOT_DISTURB, 19, "You have been marked as do not disturb.",
     "You are currently marked as do not disturb."},
    {ID_ICQ_INVISIBLE, 256, "You have been marked as being invisible.", "You are currently marked as invisible."},
};

void setIcqStatusCommand(OscarCore& core, Session& session, const IcqStatusCommand& command) {
    Connection* bos = core.findConnection(session, KIND_BOS);
    // Without a BOS connection nothing is sent and the console is left alone, so it does not claim
    // a status that the server never got.
    if (!bos) return;
    setIcqStatus(core, session, *bos, command.status);
    // The missing indicator decides between the two endings. ID_ICQ_FREE_FOR_CHAT sends 32 and
    // goes through markBack, while ID_ICQ_AWAY sends 1, prints its line and marks the console with
    // its indicator.
    if (!command.indicator) {
        markBack(core, session, *bos, command.line);
        return;
    }
    core.outbox().printToConsole(session, "%s", command.line);
    // The line's place is null because the line was printed just above; ID_AIM_AWAY passes its
    // line here instead.
    markAway(core, session, *bos, nullptr, command.indicator);
}

// Nothing is closed here: the session only gets its marks, and the loop is woken to act on them.
// The marks are set before the wake-up so that the loop finds them complete. ID_RECONNECT is the
// counterpart, clearing stayOffline and waking the loop again.
void disconnect(OscarCore& core, Session& session) {
    core.outbox().awayCleared(session);
    core.outbox().printToConsole(session, "Disconnected.");
    session.reconnect.reset();
    session.dropNow = 1;
    session.destroy = 0;
    session.stayOffline = 1;
    core.wakeLoop();
}

void blockUser(OscarCore& core, Session& session, const std::string& window) {
    AccountProfile* profile = session.profile;
    if (!profile) return;
    profile->privacyMode = 5;
    // A name that is already listed ends the command here, which keeps duplicates out of the block
    // list.
    if (medium::isFound(profile->blockList.findStringItem(window))) return;
    profile->blockList.addStringItem(window);
    sendPrivacyMode(core, session, 5);
    // The conversation swaps to the menu for blocked users; unblockUser puts the normal one back.
    core.outbox().talkItemMenu(session.cid, session.medium(), window, ITEM_MENU_CONVERSATION,
                               core.menus().blockedConversation);
}

void unblockUser(OscarCore& core, Session& session, const std::string& window) {
    AccountProfile* profile = session.profile;
    if (!profile) return;
    if (medium::StringItem* item = profile->blockList.findStringItem(window); medium::isFound(item))
        profile->blockList.removeStringItem(item);
    // As long as other names are blocked, the stored mode is sent again; when the last one goes,
    // the mode becomes 1. With "ann" and "bob" listed, unblocking "ann" resends the current mode
    // and unblocking "bob" then sends 1.
    if (!profile->blockList.empty()) {
        sendPrivacyMode(core, session, profile->privacyMode);
    } else {
        sendPrivacyMode(core, session, 1);
        profile->privacyMode = 1;
    }
    core.outbox().talkItemMenu(session.cid, session.medium(), window, ITEM_MENU_CONVERSATION,
                               core.menus().conversation);
}

// Asks for the opposite of the stored setting: requestAuth 1 sends false, any other value sends
// true. Because the stored value waits for the answer, a second click before it arrives repeats
// the same request.
void toggleAuthorization(OscarCore& core, Session& session) {
    Connection* bos = core.findConnection(session, KIND_BOS);
    if (!session.profile || !bos) return;
    // The profile and the console's menu change when the server answers.
    icqSetAuthorization(core, session, *bos, session.profile->requestAuth != 1);
}

// A dialog of one kind, titled when it is new, shown.
void openTitled(GuiContext& gui, HWND OscarDialogs::*slot, int templateId, DLGPROC proc, const char* title,
                const std::string& value = std::string()) {
    OpenedDialog opened = openOnce(gui, slot, templateId, proc, gui.hostWindow);
    if (!opened.window) return;
    // A window that is already open keeps its title and with it the login it was opened for. A
    // null title leaves the template's caption in place.
    if (opened.created && title) setTitle(opened.window, title, value);
    ShowWindow(opened.window, SW_SHOW);
}

// The directory profile dialog, filled from the account profile.
void openProfileDirectory(GuiContext& gui, int32_t cid) {
    std::string login;
    // Stays empty when the session has no account profile, which is different from a profile whose
    // fields are unset: only the latter decides the listed box and the disabled controls.
    std::optional<AccountProfile> stored;
    {
        OscarCore::Guard guard(gui.core);
        Session* session = gui.core.findSessionById(guard, cid);
        if (!session) return;
        login = session->login;
        if (session->profile) {
            // Just the fields that the dialog shows are copied, so that the controls can be filled
            // without the lock.
            stored.emplace();
            AccountProfile& copy = *stored;
            const AccountProfile& profile = *session->profile;
            copy.nickName = profile.nickName, copy.firstName = profile.firstName, copy.lastName = profile.lastName;
            copy.maidenName = profile.maidenName, copy.middleName = profile.middleName, copy.city = profile.city;
            copy.state = profile.state, copy.zip = profile.zip, copy.address = profile.address;
            copy.directoryListed = profile.directoryListed;
        }
    }
    OpenedDialog opened = openOnce(gui, &OscarDialogs::profileDirectory, IDD_PROFILE_DIRECTORY,
                                   dialogs::profileDirectory, gui.hostWindow);
    if (!opened.window) return;
    HWND dialog = opened.window;
    // An open dialog is only brought up again; filling it a second time would overwrite what the
    // user has typed.
    if (opened.created) {
        setTitle(dialog, "Create a Profile -- User Directory: %s", login);
        if (stored) {
            const std::pair<int, const std::optional<std::string>*> fields[] = {
                {IDC_PROFILE_NICKNAME, &stored->nickName}, {IDC_PROFILE_FIRST, &stored->firstName},
                {IDC_PROFILE_LAST, &stored->lastName},     {IDC_PROFILE_MAIDEN, &stored->maidenName},
                {IDC_PROFILE_MIDDLE, &stored->middleName}, {IDC_PROFILE_CITY, &stored->city},
                {IDC_PROFILE_STATE, &stored->state},       {IDC_PROFILE_ZIP, &stored->zip},
                {IDC_PROFILE_STREET, &stored->address},
            };
            // The table holds pointers into `stored`, which must therefore outlive this loop. A
            // field that was never set leaves its control as the template made it.
            for (const auto& [control, value] : fields)
                if (*value) SetDlgItemText(dialog, control, (*value)->c_str());
            bool listed = stored->directoryListed == 1;
            CheckDlgButton(dialog, IDC_PROFILE_LISTED, listed ? BST_CHECKED : BST_UNCHECKED);
            if (!listed) {
                // This relies on the ids from IDC_PROFILE_FIRST to IDC_PROFILE_ZIP being
                // consecutive; a control given an id in that range is disabled too. The country
                // control is disabled separately below.
                for (int control = IDC_PROFILE_FIRST; control <= IDC_PROFILE_ZIP; ++control)
                    EnableWindow(GetDlgItem(dialog, control), FALSE);
                EnableWindow(GetDlgItem(dialog, IDC_PROFILE_COUNTRY), FALSE);
            }
        }
    }
    ShowWindow(dialog, SW_SHOW);
}

void openSendInstantMessage(GuiContext& gui, int32_t cid) {
    OpenedDialog opened =
        openOnce(gui, &OscarDialogs::sendInstantMessage, IDD_SEND_IM, dialogs::sendInstantMessage, gui.hostWindow);
    if (!opened.window) return;
    // The hidden control carries the session id to sendImOk. It is written only for a new window,
    // so a dialog already open stays with its first session even when the command comes from
    // another.
    if (opened.created) setNumberText(opened.window, IDC_HIDDEN_CID, cid);
    ShowWindow(opened.window, SW_SHOW);
}

// The commands that act on the session alone, under the lock; false for
// the others.
bool runOnSession(GuiContext& gui, Session& session, int32_t command, const std::string& window) {
    OscarCore& core = gui.core;
    for (const IcqStatusCommand& status : kIcqStatusCommands)
        if (status.command == command) {
            setIcqStatusCommand(core, session, status);
            return true;
        }
    // May be null. The away and back commands then do nothing but still return true, since false
    // would pass them on as dialog commands.
    Connection* bos = core.findConnection(session, KIND_BOS);
    switch (command) {
    case ID_DISCONNECT: disconnect(core, session); return true;
    case ID_RECONNECT:
        session.stayOffline = 0;
        core.wakeLoop();
        return true;
    case ID_AIM_AWAY:
        if (bos) markAway(core, session, *bos, "You have been marked as being away.", kAwayIndicator);
        return true;
    case ID_AIM_BACK:
        if (bos) markBack(core, session, *bos, "You have returned.");
        return true;
    case ID_TOGGLE_AUTHORIZATION: toggleAuthorization(core, session); return true;
    case ID_BLOCK_USER: blockUser(core, session, window); return true;
    case ID_UNBLOCK_USER: unblockUser(core, session, window); return true;
    default: return false;
    }
}

// The commands that open a dialog for the session.
void openForSession(GuiContext& gui, const SessionFacts& session, int32_t command, const std::string& name) {
    const bool icq = session.icq;
    switch (command) {
    case ID_CHANGE_PASSWORD:
        openTitled(gui, &OscarDialogs::changePassword, IDD_CHANGE_PASSWORD, dialogs::changePassword,
                   "Change Password: %s", session.login);
        break;
    case ID_FORMAT_SCREEN_NAME:
        openTitled(gui, &OscarDialogs::formatName, IDD_FORMAT_SCREEN_NAME, dialogs::formatScreenName,
                   "Format Screen Name: %s", session.login);
        break;
    case ID_MEMBER_INFO:
        // No title is given, as this dialog is not tied to the session: it asks through the first
        // connected AIM session.
        openTitled(gui, &OscarDialogs::buddyInfo, IDD_BUDDY_INFO, dialogs::buddyInfo, nullptr);
        break;
    case ID_FIND_BY_EMAIL:
        if (icq)
            openSearchDialog(gui, true, ICQ_SEARCH_EMAIL);
        else
            openSearchDialog(gui, false, AIM_SEARCH_EMAIL);
        break;
    case ID_FIND_BY_NAME:
        if (icq)
            openSearchDialog(gui, true, ICQ_SEARCH_DETAILS);
        else
            openSearchDialog(gui, false, AIM_SEARCH_NAME);
        break;
    case ID_FIND_BY_INTEREST:
        if (icq)
            openSearchDialog(gui, true, ICQ_SEARCH_INTEREST);
        else
            openSearchDialog(gui, false, AIM_SEARCH_INTEREST);
        break;
    // Opens the ICQ search whatever the session is, unlike the finds above, which follow the
    // session's kind.
    case ID_FIND_BY_UIN: openSearchDialog(gui, true, ICQ_SEARCH_UIN); break;
    case ID_UPDATE_PROFILE: openProfileDirectory(gui, session.cid); break;
    case ID_SEND_IM_DIALOG: openSendInstantMessage(gui, session.cid); break;
    case ID_CONVERSATION_MEMBER_INFO: askBuddyInfo(gui, name); break;
    default: break;
    }
}

}  // namespace

void runMediumCommand(GuiContext& gui, const MediumCommandRecord& record) {
    if (record.medium != MEDIUM_AIM && record.medium != MEDIUM_ICQ) return;
    const int32_t command = record.command;
    const std::string key = copyOf(record.buddyKey);
    if (record.cid == -1 && !isRowCommand(command)) return;
    SessionFacts facts;
    if (record.cid != -1) {
        OscarCore::Guard guard(gui.core);
        Session* session = gui.core.findSessionById(guard, record.cid);
        if (!session) return;
        // Returning from inside the block keeps the guard for the whole of runOnSession and
        // releases it on the way out.
        if (runOnSession(gui, *session, command, key)) return;
        facts = {session->cid, session->login, session->isIcq != 0};
    }
    switch (command) {
    case ID_SEND_IM:
    case ID_ROW_MEMBER_INFO: {
        // The user is told when no session of the medium is connected, and the command ends there.
        if (!connectedOrSaid(gui, record.medium, "User offline")) return;
        std::string name;
        if (command == ID_SEND_IM)
            sendInstantMessageTo(gui, record.medium, key);
        else if (nameOfKey(key, name))
            askBuddyInfo(gui, name);
        return;
    }
    case ID_BUDDY_ALERT: editBuddyAlert(gui, key); return;
    case ID_REMOVE_BUDDY_ALERT: removeBuddyAlert(gui, key); return;
    case ID_TOGGLE_UIN_NICKNAME:
        if (record.medium == MEDIUM_ICQ) toggleUinDisplay(gui, key);
        return;
    case ID_USER_DETAILS:
        if (record.medium == MEDIUM_ICQ) showUserDetails(gui, key);
        return;
    case ID_MY_DETAILS:
        // The facts are filled here, because this is not a row command and a record without a
        // session was turned away earlier.
        if (record.medium == MEDIUM_ICQ) openIcqDetails(gui, facts.cid, facts.login, true);
        return;
    default: {
        // The user a conversation's Get Member Info asks about.
        std::string name = copyOf(record.name);
        // The record's own name comes first and the key stands in when that is empty, so a record
        // with no name and the key "bob" asks about "bob".
        openForSession(gui, facts, command, name.empty() ? key : name);
        return;
    }
    }
}

}  // namespace oscar

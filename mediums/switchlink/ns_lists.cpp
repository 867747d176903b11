// The server lists: the GTC and BLP privacy settings, the LST transfer with
// the buddy list's import of forward-list users it lacks, the users who add
// the user (allowed, or asked about), and the ADD and REM notices.
#include <stdlib.h>

#include "commands.h"
#include "handlers.h"
#include "wire/url_coding.h"
#include "winuser.h"

namespace msn {

namespace {

constexpr const char* kImportNotice =
    "Your MSN buddies have been received from the MSN server and added to Tessivar's buddy list under the "
    "\"Imported\" group.  Remember, MSN buddies are stored on the server!  Should you choose to remove this "
    "\"Imported\" group to do some re-arranging, your buddies will also disappear in the MSN Messenger client.  "
    "Please be sure to re-add them if you still want them on your list.";

// A user who has the user on their list is allowed, or the user is asked.
void decideReverseUser(MsnCore& core, MsnSession& session, const std::string& login, const std::string& friendlyName) {
    if (session.askOnAdd) {
        core.outbox().selfEvent(session.cid, SELF_ALLOW_DIALOG, login, 0);
    } else if (!session.allowList.find(login)) {
        session.allowList.add(login, friendlyName);
        sendListChange(core, session, true, "AL", login, friendlyName);
    }
}

// A forward-list user the buddy list does not have yet goes under
// "Imported"; the notice about it is shown once per transfer, on the GUI
// thread, without holding the loop up.
void importBuddy(MsnCore& core, MsnSession& session, const std::string& login, const std::string& friendlyName) {
    MsnCore::Locked locked = core.held();
    if (core.knownBuddies(locked).find(login)) return;
    std::string key = "1:" + login + ":" + friendlyName;
    core.outbox().newBuddyEntry("Imported", "MSN Imports", key, friendlyName);
    core.knownBuddies(locked).add(login, friendlyName, key);
    core.outbox().buddyItemMenu(key, core.menus().buddyRow);
    if (core.importNoticeShown(locked)) return;
    core.outbox().selfEvent(session.cid, SELF_MESSAGE_BOX, kImportNotice, MB_ICONWARNING, "Buddy Notice!");
    core.importNoticeShown(locked) = 1;
}

void listLine(MsnCore& core, MsnSession& session, EntryList& list, const char* title, int item,
              const std::string& login, const std::string& friendlyName) {
    if (item == 1) core.outbox().printToConsole(session, "%s", title);
    list.add(login, friendlyName);
    core.outbox().printToConsole(session, "%s %s", shown(login).c_str(), shown(friendlyName).c_str());
}

// Where the login stands in ADD and REM: after the list version, which an
// unsolicited notice may leave out.
size_t loginIndex(const CommandTokens& tokens) { return isDecimal(tokens[3]) ? 4 : 3; }

}  // namespace

void decideReverseUsers(MsnCore& core, MsnSession& session) {
    session.askKnown = 1;
    std::vector<ListEntry> waiting;
    waiting.swap(session.undecidedReverseUsers);
    for (const ListEntry& user : waiting) decideReverseUser(core, session, user.name, user.friendlyName);
}

// GTC and BLP may come before or after the lists; the setting is the last
// word either way.
void onGtc(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    session.askOnAdd = tokens[tokens.count() - 1] == "A" ? 1 : 0;
    decideReverseUsers(core, session);
}

void onBlp(MsnCore&, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    session.allowOthers = tokens[tokens.count() - 1] == "AL" ? 1 : 0;
}

// LST: 2 the list, 4 the item number, 6 the login, 7 the friendly name. An
// empty list is announced with item 0.
void onLst(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    int item = atoi(tokens.text(4).c_str());
    if (item == 0 || !session.profile) return;
    if (tokens.count() < 7) {
        core.outbox().printToConsole(session, "Ignored an incomplete LST line from the server.");
        return;
    }
    std::string login = tokens.text(6);
    std::string friendlyName = friendlyNameOf(tokens, 7, 6);
    std::string_view list = tokens[2];
    MsnCore::Locked locked = core.held();
    if (list == "FL") {
        importBuddy(core, session, login, friendlyName);
        listLine(core, session, session.forwardList, "Forward List:", item, login, friendlyName);
    } else if (list == "AL") {
        listLine(core, session, session.allowList, "Allow List:", item, login, friendlyName);
    } else if (list == "BL") {
        listLine(core, session, session.blockList, "Block List:", item, login, friendlyName);
        if (KnownBuddy* buddy = core.knownBuddies(locked).find(login))
            core.outbox().buddyItemMenu(buddy->buddyKey, core.menus().buddyRowAlert);
    } else if (list == "RL") {
        medium::StringList& seen = session.profile->reverseUsers;
        if (!medium::isFound(seen.findStringItem(login))) {
            seen.addStringItem(login);
            if (session.askKnown)
                decideReverseUser(core, session, login, friendlyName);
            else
                session.undecidedReverseUsers.push_back({login, friendlyName, LIST_OFFLINE});
        }
        listLine(core, session, session.reverseList, "Reverse List:", item, login, friendlyName);
    }
}

// ADD: the confirmation of the user's own (a non-zero id), or another user
// adding the user (id 0).
void onAdd(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    size_t at = loginIndex(tokens);
    if (tokens.count() < at + 2) {
        core.outbox().printToConsole(session, "Error: received improperly formatted ADD command from server.");
        return;
    }
    if (atoi(tokens.text(1).c_str()) != 0) return;
    std::string login = tokens.text(at);
    std::string friendlyName = urlDecode(tokens[at + 1]);
    core.outbox().printToConsole(session, "User %s (\"%s\") has added you as a contact.", shown(login).c_str(),
                                 shown(friendlyName).c_str());
    decideReverseUser(core, session, login, friendlyName);
}

void onRem(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    size_t at = loginIndex(tokens);
    if (atoi(tokens.text(1).c_str()) != 0 || tokens.count() <= at) return;
    core.outbox().printToConsole(session, "User \"%s\" has removed you as a contact.", shown(tokens[at]).c_str());
}

}  // namespace msn

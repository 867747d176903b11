// Presence: the buddy list's MSN entries as known buddies (connect events 3
// and 4), and the notification server's ILN, NLN and FLN lines as buddy
// events, console and window lines and buddy alerts.
#include <string.h>

#include "commands.h"
#include "events.h"
#include "handlers.h"
#include "text_routines.h"
#include "winbase.h"

namespace msn {

namespace {

// The local time as ctime gives it, without its line end.
std::string timeText(MsnCore& core) {
    time_t current = core.now();
    std::string text = tvCtime(&current);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool showsBuddyStatus(MsnCore& core) { return core.settings().prefs.getPrefInt(IM_BUDDY_STATUS) != 0; }

// An alert holds several flags. One set just for sign-ons matches ALERT_SIGNS_ON but stays silent
// when the buddy returns from away.
void raiseAlert(MsnCore& core, MsnSession& session, const std::string& login, medium::BuddyAlertFlag flag) {
    medium::BuddyAlert* alert = core.settings().alerts.findBuddyAlert(login);
    if (medium::isFound(alert) && (alert->flags & flag)) core.outbox().selfEvent(session.cid, SELF_BUDDY_ALERT, login, flag);
}

// The format must hold exactly two %s, for the name and then the time.
void statusLine(MsnCore& core, MsnSession& session, const char* format, const KnownBuddy& buddy, const std::string& when) {
    if (showsBuddyStatus(core)) core.outbox().printToConsole(session, format, shown(buddy.displayName).c_str(), when.c_str());
}

void renameEntries(EntryList& list, const std::string& oldName, const std::string& newName) {
    for (ListEntry& entry : list)
        if (medium::equalsNoCase(entry.friendlyName, oldName)) entry.friendlyName = newName;
}

// The buddy's friendly name changed: the buddy list re-keys the entry, and
// windows and list entries take the new name.
void rename(MsnCore& core, KnownBuddy& buddy, const std::string& friendlyName) {
    // Known buddies are shared between sessions, so the lists of all of them are walked. The buddy
    // itself changes last, because the re-keying needs its old key and the searches compare with
    // its old name.
    MsnCore::Locked locked = core.held();
    std::string newKey = "1:" + buddy.login + ":" + friendlyName;
    core.outbox().rekey(buddy.buddyKey, friendlyName, newKey);
    for (ConversationWindow& window : core.windows(locked))
        if (medium::equalsNoCase(window.name, buddy.displayName)) window.name = friendlyName;
    for (auto& other : core.sessions(locked))
        for (EntryList* list : {&other->allowList, &other->blockList, &other->forwardList, &other->reverseList})
            renameEntries(*list, buddy.displayName, friendlyName);
    buddy.buddyKey = newKey;
    buddy.displayName = friendlyName;
}

struct AwayStatus {
    const char* word;
    BuddyEventNumber event;
    ListState state;
};

// Maps the status word of an NLN line to the event reported and the state stored. IDL is the one
// row with BUDDY_IDLE, which onNln uses to choose between the idle and away flags. A word not
// listed changes nothing.
constexpr AwayStatus kAwayStatuses[] = {
    {"BSY", BUDDY_AWAY, LIST_BUSY},       {"IDL", BUDDY_IDLE, LIST_IDLE},         {"BRB", BUDDY_AWAY, LIST_BE_RIGHT_BACK},
    {"AWY", BUDDY_AWAY, LIST_AWAY},       {"PHN", BUDDY_AWAY, LIST_ON_THE_PHONE}, {"LUN", BUDDY_AWAY, LIST_OUT_TO_LUNCH},
};

// What the buddy list stores as an idle entry's value: any non-zero one.
constexpr int32_t kIdleValue = 1;

}  // namespace

// ILN: 2 the status, 3 the login, 4 the friendly name. A buddy already away
// when the user signs on is reported online.
void onIln(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    std::string when = timeText(core);
    std::string login = tokens.text(3);
    std::string friendlyName = friendlyNameOf(tokens, 4, 3);
    // These lists take just the name, while the forward list below also records that the buddy is
    // online. This happens even for a login that is not a known buddy, which then gets no event.
    for (EntryList* list : {&session.allowList, &session.blockList, &session.reverseList})
        if (ListEntry* entry = list->find(login)) entry->friendlyName = friendlyName;
    if (ListEntry* entry = session.forwardList.find(login)) {
        entry->friendlyName = friendlyName;
        entry->state = LIST_ONLINE;
    }
    MsnCore::Locked locked = core.held();
    KnownBuddy* buddy = core.knownBuddies(locked).find(login);
    if (!buddy) return;
    // Once this is set, a later NLN line for the same buddy is not announced as another sign-on.
    buddy->online = 1;
    if (ConversationWindow* window = core.windows(locked).findByBuddy(session.cid, login))
        core.outbox().printToWindow(session, window->windowId, "%s signed on at %s", shown(login).c_str(), when.c_str());
    statusLine(core, session, "\"%s\" signed on at %s.", *buddy, when);
    core.outbox().buddyEvent(session, *buddy, BUDDY_SIGNED_ON);
    raiseAlert(core, session, login, medium::ALERT_SIGNS_ON);
}

// NLN: 1 the status, 2 the login, 3 the friendly name.
void onNln(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    std::string when = timeText(core);
    std::string login = tokens.text(2);
    std::string friendlyName = friendlyNameOf(tokens, 3, 2);
    MsnCore::Locked locked = core.held();
    KnownBuddy* buddy = core.knownBuddies(locked).find(login);
    ListEntry* entry = session.forwardList.find(login);
    // Both are needed: the buddy holds the flags that decide what is announced, the list entry
    // holds the state.
    if (!buddy || !entry) return;
    std::string_view status = tokens[1];
    if (status == "NLN") {
        // What NLN means depends on the flags left by earlier lines: a sign-on if the buddy was
        // offline, otherwise a return from away or from idle. With none of these, nothing is
        // announced.
        if (!buddy->online) {
            if (ConversationWindow* window = core.windows(locked).findByName(session.cid, friendlyName))
                core.outbox().printToWindow(session, window->windowId, "%s signed on at %s", shown(friendlyName).c_str(),
                                            when.c_str());
            buddy->online = 1;
            core.outbox().buddyEvent(session, *buddy, BUDDY_SIGNED_ON);
            raiseAlert(core, session, login, medium::ALERT_SIGNS_ON);
            statusLine(core, session, "\"%s\" signed on at %s.", *buddy, when);
        } else if (buddy->away) {
            buddy->away = 0;
            raiseAlert(core, session, login, medium::ALERT_BACK_FROM_AWAY);
            statusLine(core, session, "\"%s\" returned at %s.", *buddy, when);
            core.outbox().buddyEvent(session, *buddy, BUDDY_BACK);
        } else if (buddy->idle) {
            buddy->idle = 0;
            raiseAlert(core, session, login, medium::ALERT_BACK_FROM_IDLE);
            statusLine(core, session, "\"%s\" returned from an idle state at %s.", *buddy, when);
            core.outbox().buddyEvent(session, *buddy, BUDDY_NOT_IDLE);
        }
        // Comes after the announcements, so the console lines above still carry the name known
        // until now. A change of case alone, such as "ann" to "Ann", does not re-key the entry.
        if (!medium::equalsNoCase(buddy->displayName, friendlyName)) rename(core, *buddy, friendlyName);
        entry->state = LIST_ONLINE;
        return;
    }
    for (const AwayStatus& away : kAwayStatuses) {
        if (status != away.word) continue;
        // The flag raised here is what a later NLN line tests to tell a return from away from the
        // end of an idle spell.
        bool idle = away.event == BUDDY_IDLE;
        (idle ? buddy->idle : buddy->away) = 1;
        entry->state = away.state;
        if (idle) statusLine(core, session, "\"%s\" went idle at %s.", *buddy, when);
        core.outbox().buddyEvent(session, *buddy, away.event, idle ? kIdleValue : 0);
        if (!idle) statusLine(core, session, "\"%s\" went away at %s.", *buddy, when);
        return;
    }
}

// FLN: 1 the login.
void onFln(MsnCore& core, MsnSession& session, Switchboard*, const CommandTokens& tokens, const ProtocolLine&) {
    std::string login = tokens.text(1);
    MsnCore::Locked locked = core.held();
    KnownBuddy* buddy = core.knownBuddies(locked).find(login);
    // For an unknown login nothing changes, not even the forward list.
    if (!buddy) return;
    std::string when = timeText(core);
    if (ConversationWindow* window = core.windows(locked).findByBuddy(session.cid, login))
        core.outbox().printToWindow(session, window->windowId, "%s signed off at %s", shown(login).c_str(), when.c_str());
    core.outbox().buddyEvent(session, *buddy, BUDDY_SIGNED_OFF);
    if (ListEntry* entry = session.forwardList.find(login)) entry->state = LIST_OFFLINE;
    // The three flags are cleared together, so the buddy's next NLN line counts as a new sign-on
    // and not as a return.
    buddy->online = buddy->away = buddy->idle = 0;
    statusLine(core, session, "\"%s\" signed off at %s.", *buddy, when);
}

// ---- The buddy list's entries -----------------------------------------------

namespace {

struct KeyParts {
    std::string login;
    std::string displayName;
};

// "1:login:display name".
std::optional<KeyParts> parseKey(const std::string& key) {
    // The first two colons split the key, and later ones belong to the name. In "1:ann:Al: home"
    // they stand at 1 and 5, which gives the login "ann" (three characters from 2) and the name
    // "Al: home".
    size_t first = key.find(':');
    // A missing first colon is passed on as it is, since npos + 1 wraps to 0 and would search from
    // the start.
    size_t second = first == std::string::npos ? first : key.find(':', first + 1);
    // A key without a second colon, or whose leading number is not 1, is rejected, and both
    // callers then ignore the entry.
    if (second == std::string::npos || atoi(key.substr(0, first).c_str()) != 1) return std::nullopt;
    return KeyParts{key.substr(first + 1, second - first - 1), key.substr(second + 1)};
}

HMENU rowMenu(MsnCore& core, const std::string& login) {
    return medium::isFound(core.settings().alerts.findBuddyAlert(login)) ? core.menus().buddyRowAlert
                                                                         : core.menus().buddyRow;
}

}  // namespace

// Takes an entry in either of two forms: a bare login or the full key. Records of another medium,
// or without a key, are ignored.
void onEntryAnnounced(MsnCore& core, const BuddyEntryRecord& record) {
    if (record.medium != MEDIUM_MSN || !record.buddyKey) return;
    std::string key = record.buddyKey;
    MsnCore::Guard guard(core);
    if (key.find(':') == std::string::npos) {
        // A bare login: the buddy list re-keys the entry to the full form.
        std::string newKey = "1:" + key + ":" + key;
        // For "ann" the buddy is stored under "1:ann:ann" straight away. The menu call still names
        // the entry by its bare key, so it has to go out before the re-keying.
        core.knownBuddies(guard).add(key, key, newKey);
        core.outbox().buddyItemMenu(key, rowMenu(core, key));
        core.outbox().rekey(key, key, newKey);
        return;
    }
    std::optional<KeyParts> parts = parseKey(key);
    if (!parts) return;
    core.knownBuddies(guard).add(parts->login, parts->displayName, key);
    core.outbox().buddyItemMenu(key, rowMenu(core, parts->login));
}

void onEntryRemoved(MsnCore& core, const BuddyEntryRecord& record) {
    if (record.medium != MEDIUM_MSN || !record.buddyKey) return;
    std::optional<KeyParts> parts = parseKey(record.buddyKey);
    if (!parts) return;
    MsnCore::Guard guard(core);
    KnownBuddy* buddy = core.knownBuddies(guard).find(parts->login);
    if (!buddy) return;
    // Copied because removing the buddy ends the object that holds it, and the login is needed for
    // the sessions below.
    std::string login = buddy->login;
    core.knownBuddies(guard).remove(buddy);
    for (auto& session : core.sessions(guard)) {
        // The removal is sent where a connection exists. Elsewhere the list is left alone; after a
        // sign-on, onRea removes forward-list entries that have no known buddy.
        ListEntry* entry = session->state == STATE_CONNECTED ? session->forwardList.find(login) : nullptr;
        if (!entry) continue;
        sendListChange(core, *session, false, "FL", login);
        session->forwardList.remove(entry);
    }
}

}  // namespace msn

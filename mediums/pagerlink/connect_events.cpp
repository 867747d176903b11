// What the medium does with each connect event.
#include "connect_events.h"

#include <stdlib.h>

#include <array>

#include "display_text.h"
#include "text_routines.h"
#include "wire/http.h"

namespace yahoo {

namespace {

// Turns host events into changes on sessions, buddies and windows. Handlers that get a record drop
// those of another medium, find the session or buddy concerned under the PagerCore guard, then
// change its state and queue in the outbox what the host must show. Buddy rows are identified by
// keys that parseKey splits into ID and display name. Closing, disconnecting and reconnecting
// change the session's flags or call the core, then wake the loop. Dialogs and web pages go
// through PagerUi.
constexpr const char* kHomePage = "http://messenger.yahoo.com/";
constexpr const char* kProfilesHost = "edit.yahoo.com";

// Two runs must stay unbroken: 4008 to 4017 index kStatusCommands, and 4028 to 4031 are the
// commands accepted without a session.
enum MenuCommand : int32_t {
    CMD_DISCONNECT = 4001,
    CMD_RECONNECT = 4002,
    CMD_ACCOUNT_INFO = 4003,
    CMD_VIEW_OWN_PROFILE = 4004,
    CMD_AVAILABLE = 4005,
    CMD_SEND_MESSAGE = 4007,
    CMD_FIRST_STATUS = 4008,
    CMD_LAST_STATUS = 4017,
    CMD_ROW_MESSAGE = 4028,
    CMD_ROW_ALERT = 4029,
    CMD_ROW_REMOVE_ALERT = 4030,
    CMD_ROW_PROFILE = 4031,
};

// code goes to markAway as it stands. It isn't the row's position: the tenth entry has 12.
struct StatusCommand {
    int32_t code;
    const char* line;
    const char* indicator;
};

// Commands 4008 to 4017 in order.
constexpr std::array<StatusCommand, 10> kStatusCommands = {{
    {1, "You have been marked as be right back.", "You are currently marked as be right back."},
    {2, "You have been marked as busy.", "You are currently marked as busy."},
    {3, "You have been marked as not home.", "You are currently marked as not home."},
    {4, "You have been marked as not as your desk.", "You are currently marked as not at your desk."},
    {5, "You have been marked as not in the office.", "You are currently marked as not in the office."},
    {6, "You have been marked as on the phone.", "You are currently marked as on the phone."},
    {7, "You have been marked as on vacation.", "You are currently marked as on vacation."},
    {8, "You have been marked as out to lunch.", "You are currently marked as out to lunch."},
    {9, "You have been marked as having stepped out.", "You are currently marked as having stepped out."},
    {12, "You have been marked as invisible.", "You are currently marked as invisible."},
}};

struct ParsedKey {
    std::string id;
    std::string displayName;
};

// "1:" ID ":" display name; nothing for any other key.
std::optional<ParsedKey> parseKey(const char* key) {
    if (!key) return std::nullopt;
    std::string_view text = key;
    size_t first = text.find(':');
    if (first == std::string_view::npos || text.substr(0, first) != "1") return std::nullopt;
    // Only the first two colons split the key, so a display name may hold more: 1:joe:Joe: home
    // gives the ID joe and the name Joe: home.
    size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    return ParsedKey{std::string(text.substr(first + 1, second - first - 1)), std::string(text.substr(second + 1))};
}

std::string accountPage(const std::string& path) {
    return "http://" + std::string(kDefaultWebHost) + path;
}

// The IDs go into the addresses encoded: one from the server could
// otherwise change the address the shell opens.
std::string identityPage(const std::string& id) {
    return accountPage("/config/show_identity?user=" + urlEncode(id) + "&.src=pg");
}

}  // namespace

// The alert is looked up by ID but the menu goes to a row by its key, so callers must pass both;
// they are equal only for an entry under a bare ID.
void attachRowMenu(PagerCore& core, PagerCore::Locked, const std::string& id, const std::string& key) {
    bool alert = medium::isFound(core.settings().alerts.findBuddyAlert(id));
    core.outbox().buddyItemMenu(key, alert ? core.menus().buddyRowAlert : core.menus().buddyRow);
}

void onEntryAnnounced(PagerCore& core, const BuddyEntryRecord& record) {
    if (record.medium != MEDIUM_YAHOO || !record.buddyKey) return;
    PagerCore::Guard guard(core);
    std::string_view key = record.buddyKey;
    if (key.find(':') == std::string_view::npos) {
        // An entry stored under a bare ID is re-keyed.
        std::string id(key);
        std::string newKey = "1:" + id + ":" + id;
        core.knownBuddies(guard).add({id, id, newKey});
        // The menu goes to the bare ID, the key the row still has, and the rekey is queued after
        // it. An entry joe ends up as 1:joe:joe.
        attachRowMenu(core, guard, id, id);
        core.outbox().rekey(id, id, newKey);
        return;
    }
    std::optional<ParsedKey> parsed = parseKey(record.buddyKey);
    if (!parsed) return;
    // An entry announced again isn't added twice, but its menu is attached each time and so
    // follows the current alerts.
    if (!core.knownBuddies(guard).find(parsed->id))
        core.knownBuddies(guard).add({parsed->id, parsed->displayName, std::string(key)});
    attachRowMenu(core, guard, parsed->id, std::string(key));
}

void onEntryRemoved(PagerCore& core, const BuddyEntryRecord& record) {
    if (record.medium != MEDIUM_YAHOO) return;
    std::optional<ParsedKey> parsed = parseKey(record.buddyKey);
    if (!parsed) return;
    PagerCore::Guard guard(core);
    KnownBuddy* known = core.knownBuddies(guard).find(parsed->id);
    // A buddy not in the known list ends the handler here, so no server is asked to remove it.
    if (!known) return;
    core.knownBuddies(guard).remove(known);
    for (auto& session : core.sessions(guard)) {
        if (session->state != STATE_ONLINE) continue;
        SessionBuddy* buddy = session->buddies.find(parsed->id);
        if (!buddy) continue;
        // From the group the server keeps the buddy in.
        core.removeBuddyFromServerGroup(*session, buddy->id, session->screenName, buddy->group, "");
        // Comes after the server call, which still reads the ID and group from this buddy.
        session->buddies.remove(buddy);
    }
}

void onConsoleClosed(PagerCore& core, const MessageRecord& record) {
    if (record.medium != MEDIUM_YAHOO) return;
    PagerCore::Guard guard(core);
    PagerSession* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    core.outbox().printToConsole(*session, "Disconnected.");
    core.outbox().awayCleared(*session);
    session->down = 1;
    session->hold = 1;
    // A windowId of -1 marks the session for removal. With any other value it stays, down and
    // held, where a reconnect command can release it.
    session->remove = record.windowId == -1 ? 1 : 0;
    core.wakeLoop();
}

void onTypedMessage(PagerCore& core, const MessageRecord& record) {
    if (record.medium != MEDIUM_YAHOO || !record.name || !record.text) return;
    PagerCore::Guard guard(core);
    PagerSession* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    // Typing ends idleness before the window is looked up, so the user counts as back even if the
    // text finds no window.
    if (session->idle) {
        core.sendBackStatus(*session);
        session->idle = 0;
        core.clearReplyFlags(guard, ~medium::IM_IDLE_REPLY_SENT);
    }
    session->activityTime = core.now();
    core.wakeLoop();  // the idle timer starts again
    medium::ImWindow* window = core.findImWindow(guard, record.cid, record.name);
    if (!window) return;
    // A window's name may be a display name, as in openPickedConversation; buddyName, when set,
    // holds the ID to send to.
    std::string to = window->buddyName.value_or(window->name);
    SessionBuddy* buddy = session->buddies.find(to);
    // Only a buddy that is listed and not online gets the offline form. One missing from the
    // session's list is sent an instant message.
    if (buddy && !buddy->online)
        core.sendOfflineMessage(*session, to, record.text);
    else
        core.sendInstantMessage(*session, to, record.text);
    // Only the echo in the user's own window uses the converted text; the send calls were given
    // the text as typed.
    std::string converted = medium::convertForDisplay(record.text);
    if (std::optional<std::string> action = medium::actionText(converted))
        core.outbox().message(TALK_OWN_ACTION, record.cid, record.name, *action, window->windowId);
    else
        core.outbox().message(TALK_OWN_MESSAGE, record.cid, record.name, converted, window->windowId);
}

void onConversationClosed(PagerCore& core, const MessageRecord& record) {
    // Another medium's window of the same session number and name is not ours.
    if (record.medium != MEDIUM_YAHOO || !record.name) return;
    PagerCore::Guard guard(core);
    if (!core.findSessionById(guard, record.cid)) return;
    if (medium::ImWindow* window = core.findImWindow(guard, record.cid, record.name))
        core.windows(guard).removeImWindow(window);
}

void onAway(PagerCore& core, intptr_t value) {
    if (value != 0 && value != 1) return;
    PagerCore::Guard guard(core);
    for (auto& session : core.sessions(guard)) {
        if (value == 1)
            core.markAway(*session, AWAY_BUSY, "You have been marked as busy.", "You are currently marked as busy.");
        else
            core.markBack(guard, *session);
    }
}

void openPickedConversation(PagerCore& core, PagerCore::Locked locked, PagerSession& session,
                            const std::string& id, const std::string& displayName, bool offlineNote) {
    if (core.findImWindow(locked, session.cid, displayName)) return;
    // -1 stands in for the window number until the host reports it. Adding the window before the
    // request lets the callback find it and stops a second pick from opening another.
    medium::ImWindow* window = core.windows(locked).addImWindow(displayName, -1, session.cid);
    window->buddyName = id;
    int32_t cid = session.cid;
    // The callback keeps copies of the session number and name and looks the window up again,
    // because either may be gone when it runs. core is held by reference and must outlive it.
    core.outbox().openConversation(cid, displayName, true, true, [&core, cid, displayName](int32_t opened) {
        PagerCore::Guard guard(core);
        if (medium::ImWindow* found = core.findImWindow(guard, cid, displayName)) found->windowId = opened;
    });
    if (offlineNote)
        core.outbox().printToWindow(cid, displayName,
                                    "NOTE: This user is offline.  Your messages will be received when he/she logs "
                                    "into Yahoo! Messenger.");
}

namespace {

// True when no session is online: the caller says so once the lock is
// released, as a message box waits for the user.
bool rowMessage(PagerCore& core, PagerUi& ui, PagerCore::Locked locked, const ParsedKey& key) {
    int online = 0;
    PagerSession* last = nullptr;
    for (auto& session : core.sessions(locked))
        if (session->state == STATE_ONLINE) {
            ++online;
            last = session.get();
        }
    if (online == 0) return true;
    // With one session online, last is that one. With several, it only supplies the buddy check
    // and the ID, and the chooser settles which session is used.
    SessionBuddy* buddy = last->buddies.find(key.id);
    if (!buddy) return false;
    if (online != 1)
        ui.openSessionChooser(buddy->id);
    else
        openPickedConversation(core, locked, *last, buddy->id, key.displayName, !buddy->online);
    return false;
}

// Only CMD_ROW_MESSAGE can return true; the other row commands work without a session online.
bool rowCommand(PagerCore& core, PagerUi& ui, PagerCore::Locked locked, const MediumCommandRecord& record) {
    std::optional<ParsedKey> key = parseKey(record.buddyKey);
    if (!key) return false;
    switch (record.command) {
    case CMD_ROW_MESSAGE: return rowMessage(core, ui, locked, *key);
    case CMD_ROW_ALERT: ui.openAlertEditor(key->id); break;
    case CMD_ROW_REMOVE_ALERT: {
        medium::BuddyAlert* alert = core.settings().alerts.findBuddyAlert(key->id);
        if (!medium::isFound(alert)) return false;
        core.settings().alerts.freeBuddyAlert(alert);
        // With the alert freed, the row goes back to the menu attachRowMenu gives a buddy without
        // one.
        core.outbox().buddyItemMenu(record.buddyKey, core.menus().buddyRow);
        break;
    }
    case CMD_ROW_PROFILE: ui.openWebPage(identityPage(key->id)); break;
    default: break;
    }
    return false;
}

}  // namespace

void onMediumCommand(PagerCore& core, PagerUi& ui, const MediumCommandRecord& record) {
    if (record.medium != MEDIUM_YAHOO) return;
    // A cid of -1 marks a buddy-row command, whose buddy comes from the record's key; other values
    // are looked up as a session.
    if (record.cid == -1) {
        if (record.command < CMD_ROW_MESSAGE || record.command > CMD_ROW_PROFILE) return;
        bool offline;
        {
            PagerCore::Guard guard(core);
            offline = rowCommand(core, ui, guard, record);
        }
        if (offline) ui.messageBox("User offline: You're not connected to Yahoo!", "User offline");
        return;
    }
    PagerCore::Guard guard(core);
    PagerSession* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    int32_t command = record.command;
    if (command >= CMD_FIRST_STATUS && command <= CMD_LAST_STATUS) {
        // Command 4010 gives index 2, which is code 3, not home. The range test above keeps the
        // index within 0 to 9.
        const StatusCommand& status = kStatusCommands[command - CMD_FIRST_STATUS];
        core.markAway(*session, status.code, status.line, status.indicator);
        return;
    }
    switch (command) {
    case CMD_DISCONNECT:
        core.outbox().printToConsole(*session, "Disconnected.");
        core.outbox().awayCleared(*session);
        core.holdDown(*session);
        core.wakeLoop();
        break;
    case CMD_RECONNECT:
        session->hold = 0;
        core.wakeLoop();
        break;
    case CMD_ACCOUNT_INFO:
        // The return address is encoded so that its own colon and slashes stay inside the .done
        // value.
        ui.openWebPage(accountPage("/config/eval_profile?.src=pg&.done=" + urlEncode(kHomePage) +
                                   "&.l=" + urlEncode(session->screenName)));
        break;
    case CMD_VIEW_OWN_PROFILE:
        ui.openWebPage("http://" + std::string(kProfilesHost) + "/config/edit_identity?.src=pg&.done=" +
                       urlEncode(kHomePage) + "&.1=" + urlEncode(session->screenName));
        break;
    case CMD_AVAILABLE: core.markBack(guard, *session); break;
    case CMD_SEND_MESSAGE: ui.openMessageDialog(session->cid); break;
    default: break;
    }
}

void onListButton(PagerCore& core, PagerUi& ui, const ListButtonRecord& record) {
    if (record.medium != MEDIUM_YAHOO || !record.action || !record.button) return;
    if (!medium::equalsNoCase(record.action, "button_down") || !medium::equalsNoCase(record.button, "info")) return;
    std::optional<ParsedKey> key = parseKey(record.buddyKey);
    if (!key) return;
    PagerCore::Guard guard(core);
    // A well-formed key isn't enough: the page opens only for a buddy in the known list.
    if (KnownBuddy* known = core.knownBuddies(guard).find(key->id)) ui.openWebPage(identityPage(known->id));
}

}  // namespace yahoo

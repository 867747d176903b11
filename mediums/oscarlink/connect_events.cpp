// Buddy entries, consoles, conversations and the away command.
#include "connect_events.h"

#include <stdlib.h>

#include "conversations.h"
#include "display_text.h"
#include "handlers.h"
#include "wire/icbm.h"

namespace oscar {

namespace {

bool isOscarMedium(int32_t medium) { return medium == MEDIUM_AIM || medium == MEDIUM_ICQ; }

// "1:name:display name" split at its first two colons; false unless the
// prefix reads as 1 and both colons are there.
bool splitBuddyKey(const std::string& key, std::string& name, std::string& displayName) {
    // Colons after the second stay in the display name: "1:bob:Bob: work" gives the name "bob" and
    // the display name "Bob: work". The outputs are written only after both checks, so a failed
    // split leaves them as they were.
    size_t first = key.find(':');
    size_t second = first == std::string::npos ? std::string::npos : key.find(':', first + 1);
    // atoi stops at the first character that is not a digit, so "1" and "01" both pass, while "2"
    // and an empty prefix are refused.
    if (second == std::string::npos || atoi(key.substr(0, first).c_str()) != 1) return false;
    name = key.substr(first + 1, second - first - 1);
    displayName = key.substr(second + 1);
    return true;
}

// Typing ends an idle period the session reported.
void endIdle(OscarCore& core, Session& session, Connection& bos) {
    // Clearing idleReported makes this block run once per reported idle period, however many
    // messages follow.
    if (session.idleReported) {
        setIdleTime(core, session, bos, 0);
        session.idleReported = 0;
        clearReplyFlags(core, medium::IM_IDLE_REPLY_SENT);
        if (session.isIcq) {
            core.outbox().printToConsole(session, "You have returned.");
            setUserInfo(core, session, bos, std::nullopt);
            core.outbox().statusIndicator(session, STATUS_NOT_MARKED, std::string(), kAwayIndicator);
        }
    }
    // Both resets run on every typed message, idle or not, so inactivity is measured from now on.
    session.idleMinuteReported = -1;
    session.lastActivity = core.now();
}

}  // namespace

// A bare name serves as its own display name, so "bob" becomes the key "1:bob:bob". An entry with
// a colon must split properly or it is ignored.
void onEntryAnnounced(OscarCore& core, const BuddyEntryRecord& record) {
    if (!record.buddyKey || !isOscarMedium(record.medium)) return;
    std::string key = record.buddyKey;
    std::string name, displayName, knownKey;
    if (key.find(':') != std::string::npos) {
        if (!splitBuddyKey(key, name, displayName)) return;
        knownKey = key;
    } else {
        name = displayName = key;
        knownKey = "1:" + key + ":" + key;
    }
    // Held to the end, because `known` points into the core's list and watchInSessions needs the
    // lock.
    OscarCore::Guard guard(core);
    KnownBuddy* known = core.addKnownBuddy(guard, name, displayName, knownKey, record.medium);
    // Null means the name is already known, compared without blanks or case. A repeated
    // announcement ends here, with no new menu or key.
    if (!known) return;
    bool alert = medium::isFound(core.settings().alerts.findBuddyAlert(name));
    // The entry still bears the key it came with.
    core.outbox().buddyItemMenu(record.medium, key, core.menus().row(record.medium, alert));
    // Queued after the menu, which addresses the row by its old key. A full key equals knownKey,
    // so nothing is renamed.
    if (knownKey != key) core.outbox().buddyRekey(key, name, knownKey, record.medium);
    watchInSessions(core, guard, *known);
}

// The caller holds the lock, and `known` must stay in the list during the walk. Sessions that
// already watch the buddy are skipped, which also keeps addSessionBuddy from printing its
// duplicate error.
void watchInSessions(OscarCore& core, OscarCore::Locked locked, const KnownBuddy& known) {
    for (Session* session = nullptr; (session = core.nextSession(locked, session));) {
        if (session->medium() != known.medium || core.findSessionBuddy(*session, known.name)) continue;
        Connection* bos = core.findConnection(*session, KIND_BOS);
        // Until the BOS connection is ready, the buddy only goes into the session's own list.
        if (bos && bos->ready)
            addBuddyToSession(core, *session, *bos, known.name, known.displayName, known.buddyKey);
        else
            core.addSessionBuddy(*session, known.name, known.displayName, known.buddyKey);
    }
}

// Only the full key is accepted here: a bare name does not split and is ignored. The split name is
// a copy, so it stays usable after the known buddy is gone.
void onEntryRemoved(OscarCore& core, const BuddyEntryRecord& record) {
    std::string name, displayName;
    if (!record.buddyKey || !isOscarMedium(record.medium) || !splitBuddyKey(record.buddyKey, name, displayName))
        return;
    OscarCore::Guard guard(core);
    // An unknown name ends here, before alerts or sessions are touched.
    if (!core.removeKnownBuddy(guard, name)) return;
    medium::BuddyAlertList& alerts = core.settings().alerts;
    if (medium::BuddyAlert* alert = alerts.findBuddyAlert(name); medium::isFound(alert)) alerts.freeBuddyAlert(alert);
    for (Session* session = nullptr; (session = core.nextSession(guard, session));) {
        if (session->state != STATE_LOGIN_UP || !core.findSessionBuddy(*session, name)) continue;
        // A session still signing on keeps the buddy off its list when it
        // sends it; the others are walked all the same.
        Connection* bos = core.findConnection(*session, KIND_BOS);
        // Without a BOS connection there is no server to tell, so only the session's own list
        // changes.
        if (bos)
            removeBuddyFromSession(core, *session, *bos, name);
        else
            core.removeSessionBuddy(*session, core.findSessionBuddy(*session, name));
    }
}

// Nothing is freed here. The flags record what is to happen and wakeLoop gets the loop to act on
// them, so the session pointer stays valid throughout.
void onConsoleClosed(OscarCore& core, const MessageRecord& record) {
    if (!isOscarMedium(record.medium)) return;
    OscarCore::Guard guard(core);
    Session* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    core.outbox().printToConsole(*session, "Disconnected.");
    core.outbox().awayCleared(*session);
    session->dropNow = 1;
    session->stayOffline = 1;
    session->destroy = record.windowId == -1 ? 1 : 0;
    core.wakeLoop();
}

// The idle period ends first, even when no window is found afterwards. The text is shown in the
// window only after the send succeeded, so a message that was not sent is not echoed.
void onTypedMessage(OscarCore& core, const MessageRecord& record) {
    if (!isOscarMedium(record.medium) || !record.name || !record.text) return;
    OscarCore::Guard guard(core);
    Session* session = core.findSessionById(guard, record.cid);
    Connection* bos = session ? core.findConnection(*session, KIND_BOS) : nullptr;
    if (!bos) return;
    endIdle(core, *session, *bos);
    medium::ImWindow* window = findConversation(core, *session, record.name);
    if (!window) return;
    // The window name may be a display name, while the message must go to the buddy. A window "Bob
    // Smith" opened for "bob" sends to "bob" and echoes into "Bob Smith"; without a buddyName the
    // window name serves for both.
    std::string to = window->buddyName.value_or(window->name);
    SessionBuddy* buddy = core.findSessionBuddy(*session, to);
    // Only an ICQ session's listed buddy that is not online gets the offline flag. Someone not on
    // the list has no known state here and is sent a normal message.
    int32_t flags = session->isIcq && buddy && !buddy->online ? IM_ICQ_OFFLINE : IM_NORMAL;
    if (!sendInstantMessage(core, *session, *bos, to, record.text, flags)) return;
    routeConversationText(core, *session, window->name, medium::convertForDisplay(record.text), false, true);
}

// A conversation that is already registered is left alone. For a new one the given name serves as
// both window name and buddy name.
void onOpenConversation(OscarCore& core, const OpenConversationRecord& record) {
    if (!isOscarMedium(record.medium) || !record.name) return;
    OscarCore::Guard guard(core);
    Session* session = core.findSessionById(guard, record.cid);
    if (!session || findConversation(core, *session, record.name)) return;
    ensureConversation(core, *session, record.name, record.name,
                       ConversationOpening{record.detached != 0, true});
}

void onConversationClosed(OscarCore& core, const MessageRecord& record) {
    if (!record.name) return;
    OscarCore::Guard guard(core);
    Session* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    if (medium::ImWindow* window = findConversation(core, *session, record.name)) core.imWindows().removeImWindow(window);
}

// Without a profile there is no away message to send, so the session is not marked. A second call
// while away changes nothing: the first indicator stays.
void markAway(OscarCore& core, Session& session, Connection& bos, const char* line, const std::string& indicator) {
    if (!session.profile || session.away) return;
    session.away = 1;
    // Passed through "%s" so that a percent sign in the line is printed rather than read as a
    // format.
    if (line) core.outbox().printToConsole(session, "%s", line);
    setUserInfo(core, session, bos, session.profile->awayMessage);
    core.outbox().statusIndicator(session, STATUS_MARKED, std::string(), indicator);
}

void markBack(OscarCore& core, Session& session, Connection& bos, const char* line) {
    if (!session.away) return;
    session.away = 0;
    core.outbox().printToConsole(session, "%s", line);
    setUserInfo(core, session, bos, std::nullopt);
    core.outbox().statusIndicator(session, STATUS_NOT_MARKED, std::string(), kAwayIndicator);
    // The idle flag is cleared along with the away flag, so neither kind of automatic reply stays
    // held back after the return.
    clearReplyFlags(core, medium::IM_AWAY_REPLY_SENT | medium::IM_IDLE_REPLY_SENT);
}

void onAwayCommand(OscarCore& core, intptr_t value) {
    if (value != 0 && value != 1) return;
    OscarCore::Guard guard(core);
    for (Session* session = nullptr; (session = core.nextSession(guard, session));) {
        Connection* bos = core.findConnection(*session, KIND_BOS);
        if (!bos) continue;
        // The ICQ status is sent even when markAway or markBack then finds the session already in
        // that state.
        if (session->isIcq) setIcqStatus(core, *session, *bos, value == 1 ? 1 : 0);
        if (value == 1)
            markAway(core, *session, *bos, "You have been marked as being away.", kAwayIndicator);
        else
            markBack(core, *session, *bos, "You have returned.");
    }
}

}  // namespace oscar

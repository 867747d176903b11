// The medium's lists, the packet senders and the drop policy.
#include "core.h"

#include <stdlib.h>

#include "text_routines.h"
#include "winbase.h"

namespace yahoo {

// Keeps the sessions and builds the packets sent for them. createSession fills a session, lists it
// and starts its HTTP login, and the network loop carries it on from there. The send helpers only
// compose a body and hand it to sendPagerPacket, which encodes it, passes it to the connection and
// applies the drop policy when that fails. Console lines, menus and indicators go through the
// outbox, which the callback given to the lock flushes. A dropped session stays in the list with
// changed flags; removing it is the work of freeSession.
PagerCore::PagerCore(PagerSettings& settings, medium::RouteSink* sink, int32_t componentNumber)
    : medium::MediumLock([this] { m_outbox.flush(); }), m_settings(settings), m_outbox(sink) {
    m_outbox.setComponentNumber(componentNumber);
}

// The guard ends with the destructor's body, while m_outbox still exists, so anything queued while
// the sessions are freed can still be delivered.
PagerCore::~PagerCore() {
    Guard guard(*this);
    while (!m_sessions.empty()) freeSession(m_sessions.front().get());
}

time_t PagerCore::now() const { return tvTime(nullptr); }

// ---- Sessions ---------------------------------------------------------------

AccountProfile* PagerCore::profileOf(Locked, const std::string& screenName) {
    // The result is tested with isFound rather than against null; a screen name without a profile
    // gets a new one, so the caller has a profile to work with either way.
    AccountProfile* profile = m_settings.profiles.findProfile(screenName);
    return medium::isFound(profile) ? profile : m_settings.profiles.addProfile(screenName);
}

PagerSession* PagerCore::createSession(Locked locked, const std::string& screenName, const std::string& password) {
    auto owned = std::make_unique<PagerSession>();
    PagerSession& session = *owned;
    session.cid = m_nextCid++;
    session.screenName = screenName;
    session.password = password;
    m_outbox.openConsole(session);
    session.attemptTime = session.activityTime = now();
    m_outbox.talkItemMenu(session.cid, "Console", ITEM_MENU_CONSOLE, m_menus.console);
    session.profile = profileOf(locked, screenName);
    for (KnownBuddy& buddy : m_knownBuddies)
        session.buddies.add({buddy.id, buddy.displayName, "Default", buddy.buddyKey});
    m_outbox.printToConsole(session, "Creating connection \"%s\"", screenName.c_str());
    m_outbox.printToConsole(session, "Fetching cookies...");
    // Moving the owner into the list does not move the session itself, so the reference taken
    // above stays good for the login and the return value.
    m_sessions.push_front(std::move(owned));
    startLogin(session);
    // The loop may already be waiting on its sockets, and has to come round again to notice the
    // new session.
    wakeLoop();
    return &session;
}

PagerSession* PagerCore::findSessionById(Locked, int32_t cid) {
    for (auto& session : m_sessions)
        if (session->cid == cid) return session.get();
    return nullptr;
}

PagerSession* PagerCore::findSessionByName(Locked, std::string_view screenName) {
    for (auto& session : m_sessions)
        if (medium::equalsNoCase(session->screenName, screenName)) return session.get();
    return nullptr;
}

medium::ImWindow* PagerCore::findImWindow(Locked, int32_t cid, std::string_view name) {
    // The cid is compared as well as the name, because two sessions can each have a conversation
    // with the same name.
    medium::ImWindow* window = m_windows.findFirst(
        [&](const medium::ImWindow& entry) { return entry.cid == cid && medium::equalsNoCase(entry.name, name); });
    return medium::isFound(window) ? window : nullptr;
}

void PagerCore::freeSession(PagerSession* session) {
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() != session) continue;
        // The logoff has to go before the close, since sendPagerPacket sends nothing without an
        // open connection. If the send fails, the drop policy only changes flags, so the iterator
        // still stands for the erase.
        if (session->net.isOpen()) sendPagerPacket(*session, SERVICE_LOGOFF, session->screenName);
        session->net.close();
        m_sessions.erase(it);
        return;
    }
}

void PagerCore::freeAll() {
    while (!m_sessions.empty()) freeSession(m_sessions.front().get());
}

// ---- Packets ----------------------------------------------------------------

int PagerCore::sendPagerPacket(PagerSession& session, uint32_t service, std::string_view text, uint32_t messageType) {
    // A missing login ID is tested first and gives 0, even when the session is also down. With an
    // ID, a session that is down, unconnected or not yet online gives 1 although nothing is sent,
    // so 1 does not prove that a packet left.
    if (!session.loginId) return 0;
    if (session.down || !session.net.isOpen() || session.state != STATE_ONLINE) return 1;
    std::string packet = encodePagerPacket(service, *session.loginId, session.screenName, text, messageType);
    if (session.net.send(packet)) {
        // Part of the packet may still be queued; waking the loop makes it watch the socket for
        // writing.
        if (session.net.wantsWrite()) wakeLoop();
        return 1;
    }
    m_outbox.printToConsole(session, "Fatal error: Packet send failure.  %d (%d:%d).", session.net.lastError(), 0,
                            static_cast<int>(kSentPacketSize));
    // This marks the session down, so later calls stop at the check above instead of printing the
    // error again.
    applyDropPolicy(session);
    return 0;
}

// Composes the cookie, a \x01, the screen name and then the other identities, each after a comma.
// With cookie "N", screen name "bob" and identities "Bob", "al", "AL", the body is "N\x01bob,al":
// letter case is ignored both against the screen name and among the identities, and the first
// spelling is kept.
bool PagerCore::sendLogon(PagerSession& session) {
    if (!session.cookieN) return false;
    std::string body = *session.cookieN + "\x01" + session.screenName;
    std::vector<std::string> sent;
    for (const std::string& identity : session.identities) {
        if (medium::equalsNoCase(identity, session.screenName)) continue;
        bool repeated = false;
        for (const std::string& earlier : sent) repeated = repeated || medium::equalsNoCase(earlier, identity);
        if (repeated) continue;
        sent.push_back(identity);
        body += "," + identity;
    }
    return sendPagerPacket(session, SERVICE_LOGON, body) != 0;
}

bool PagerCore::sendInstantMessage(PagerSession& session, std::string_view to, std::string_view text) {
    // The first comma ends the recipient, so the text may contain commas of its own.
    return sendPagerPacket(session, SERVICE_MESSAGE, std::string(to) + "," + std::string(text)) != 0;
}

bool PagerCore::sendOfflineMessage(PagerSession& session, std::string_view to, std::string_view text) {
    return sendPagerPacket(session, SERVICE_MESSAGE, std::string(to) + "," + std::string(text), kOfflineMessageType) !=
           0;
}

// The text counts only for AWAY_CUSTOM: code 2 gives the body "2" whatever the text, and code 99
// with "lunch" gives "99\x01lunch".
bool PagerCore::sendAwayStatus(PagerSession& session, int32_t code, std::string_view text) {
    std::string body = std::to_string(code);
    if (code == AWAY_CUSTOM) {
        if (text.empty()) return false;
        body += "\x01" + std::string(text);
    }
    return sendPagerPacket(session, SERVICE_AWAY, body) != 0;
}

bool PagerCore::sendBackStatus(PagerSession& session) {
    return sendPagerPacket(session, SERVICE_BACK, std::string("0\x01")) != 0;
}

// ---- Away and back ----------------------------------------------------------

void PagerCore::markAway(PagerSession& session, int32_t code, const char* line, const char* indicator) {
    // The flag makes a repeated call harmless: a second one prints no line and sends no packet.
    if (session.away) return;
    session.away = 1;
    m_outbox.printToConsole(session, "%s", line);
    // The text is empty, so this serves the codes other than AWAY_CUSTOM.
    sendAwayStatus(session, code, "");
    m_outbox.statusIndicator(session.cid, STATUS_MARKED, indicator);
}

void PagerCore::markBack(Locked locked, PagerSession& session) {
    if (!session.away) return;
    session.away = 0;
    m_outbox.printToConsole(session, "You have returned.");
    sendBackStatus(session);
    m_outbox.awayCleared(session);
    clearReplyFlags(locked);
}

// Keeps just the bits that are in the mask: flags 6 with keep 4 become 4, and the default mask of
// 0 clears them all.
void PagerCore::clearReplyFlags(Locked, int32_t keep) {
    for (medium::ImWindow& window : m_windows) window.flags &= keep;
}

// ---- Failure policies -------------------------------------------------------

void PagerCore::applyDropPolicy(PagerSession& session) {
    // With down set, sendPagerPacket sends nothing more. The hold flag then tells a session to be
    // retried from one that waits for the user, whose reconnect record is also reset.
    session.down = 1;
    session.remove = 0;
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) {
        session.hold = 0;
    } else {
        session.hold = 1;
        session.reconnect.reset();
    }
}

void PagerCore::dropSession(PagerSession& session, const char* line) {
    m_outbox.printToConsole(session, "%s", line);
    m_outbox.awayCleared(session);
    applyDropPolicy(session);
}

// Has the same effect as the drop policy with AUTO_RECONNECT off, but without reading the
// preference, for callers that must not have the session retried.
void PagerCore::holdDown(PagerSession& session) {
    session.reconnect.reset();
    session.down = 1;
    session.remove = 0;
    session.hold = 1;
}

}  // namespace yahoo

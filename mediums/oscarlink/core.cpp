// The medium's lists, sockets, the send routine and the drop policy.
#include "core.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include "proxy_connect.h"
#include "text_routines.h"
#include "winbase.h"

namespace oscar {

using medium::equalsIgnoringBlanksAndCase;

namespace {

// Empty text is refused explicitly, since the loop alone would accept it. The cast matters because
// isdigit is undefined for negative char values.
bool isAllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// An ICQ login is a UIN: all digits, and not zero.
bool isIcqLogin(const std::string& login) {
    // "12345" passes; "000" fails for want of a digit other than zero, and "12 345" fails because
    // of the blank.
    if (!isAllDigits(login)) return false;
    for (char c : login)
        if (c != '0') return true;
    return false;
}

}  // namespace

// The base is built before m_outbox exists. The lambda only captures `this`, so it must not be
// called before the members are constructed.
OscarCore::OscarCore(OscarSettings& settings, medium::RouteSink* sink, int32_t componentNumber)
    : medium::MediumLock([this] { m_outbox.flush(); }), m_settings(settings), m_outbox(sink) {
    m_outbox.setComponentNumber(componentNumber);
}

OscarCore::~OscarCore() {
    // The guard is released at the end of the body, while the outbox and the lists still exist.
    // Each freeSession call removes the front session, which ends the loop.
    Guard guard(*this);
    while (!m_sessions.empty()) freeSession(m_sessions.front().get());
}

time_t OscarCore::now() const { return tvTime(nullptr); }

// ---- Sessions ---------------------------------------------------------------

Session* OscarCore::createSession(Locked, const char* login, const char* password, const char* profileText) {
    // Null comes back only for a null argument or a socket that cannot be opened. When connecting
    // fails, the session is still listed and returned, with its flags set for dropping, so a
    // non-null result does not mean a connection is under way.
    if (!login || !password || !profileText) return nullptr;
    auto owned = std::make_unique<Session>();
    Session& session = *owned;
    session.cid = m_nextCid++;
    session.login = login;
    session.isIcq = isIcqLogin(session.login) ? 1 : 0;
    // The console is opened before anything is printed to it, so even the socket error below has a
    // place to appear.
    m_outbox.openConsole(session);

    Connection& login7 = newConnection(session, KIND_LOGIN);
    if (!login7.net.open()) {
        m_outbox.printToConsole(session, "Fatal Error: Couldn't create socket!");
        // The session was never listed, so `owned` destroys it together with its connection. Its
        // cid is not used again.
        return nullptr;
    }
    session.loginNoBlanks = medium::stripBlanks(session.login);
    session.stayOffline = 1;
    // Profiles are found and created under the login without blanks, so different spacings of one
    // login share a profile.
    session.profile = m_settings.profiles.findProfile(session.loginNoBlanks);
    if (!medium::isFound(session.profile)) session.profile = m_settings.profiles.addProfile(session.loginNoBlanks);
    session.lastActivity = now();

    HMENU consoleMenu = m_menus.aimConsole;
    if (session.isIcq) {
        AccountProfile* typed = m_settings.profiles.findProfile(session.login);
        consoleMenu = medium::isFound(typed) && typed->requestAuth ? m_menus.icqConsoleAuth : m_menus.icqConsole;
    }
    m_outbox.talkItemMenu(session.cid, session.medium(), "Console", ITEM_MENU_CONSOLE, consoleMenu);

    // Buddies announced before this session existed are taken over here; later ones arrive through
    // watchInSessions.
    for (const KnownBuddy& known : m_knownBuddies)
        if (known.medium == session.medium()) addSessionBuddy(session, known.name, known.displayName, known.buddyKey);
    tvSrand(static_cast<unsigned>(now()));

    session.password = password;
    session.profileText = profileText;
    session.capBits = 0xFF;

    int error = WSAEHOSTUNREACH;
    bool started = false;
    login7.targetPort = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
    // The addresses are tried in order until one connect gets under way. Only the last error is
    // reported when all fail.
    for (uint32_t address : loginServerAddresses(session)) {
        login7.targetAddress = address;
        error = startConnect(session, login7);
        if (error == 0) {
            started = true;
            break;
        }
    }
    if (started) {
        m_outbox.printToConsole(session, "Creating connection \"%s\"", session.login.c_str());
        session.state = STATE_CONNECTING;
    } else {
        m_outbox.printToConsole(session, "Error while connecting (%d).  Disconnecting.", error);
        // A failed start is not retried: the reconnect is cleared and stayOffline set, while
        // destroy stays 0.
        session.reconnect.reset();
        session.dropNow = 1;
        session.destroy = 0;
        session.stayOffline = 1;
    }
    // Listed only now that its fields are filled in; the loop is woken afterwards so that it finds
    // the session.
    m_sessions.push_front(std::move(owned));
    wakeLoop();
    return &session;
}

std::vector<uint32_t> OscarCore::loginServerAddresses(Session& session) {
    std::string server = m_settings.prefs.getPrefString(SERVER);
    std::vector<uint32_t> addresses = medium::resolveIpv4(server);
    if (addresses.empty()) {
        m_outbox.printToConsole(session, "Failure resolving \"%s\"!  Attempting to connect to a known server...",
                                server.c_str());
        addresses.push_back(ntohl(inet_addr(m_settings.fallbackServer.c_str())));
    }
    return addresses;
}

Session* OscarCore::findSessionById(Locked, int32_t cid) {
    for (auto& session : m_sessions)
        if (session->cid == cid) return session.get();
    return nullptr;
}

Session* OscarCore::findSessionByName(Locked, std::string_view login) {
    for (auto& session : m_sessions)
        if (equalsIgnoringBlanksAndCase(session->loginNoBlanks, login)) return session.get();
    return nullptr;
}

// Null starts the walk, and null ends it. The previous session is searched for again on each call,
// so one that has left the list ends the walk early. New sessions go to the front and are not met
// by a walk already past it.
Session* OscarCore::nextSession(Locked, Session* previous) {
    auto it = m_sessions.begin();
    if (previous) {
        while (it != m_sessions.end() && it->get() != previous) ++it;
        if (it != m_sessions.end()) ++it;
    }
    return it == m_sessions.end() ? nullptr : it->get();
}

// Connections are freed one by one through freeConnection, so that each can still send its
// sign-off. The session pointer is dead after the erase; a session not in the list is ignored.
void OscarCore::freeSession(Session* session) {
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() != session) continue;
        while (!session->connections.empty()) freeConnection(*session, session->connections.front().get());
        m_sessions.erase(it);
        return;
    }
}

// ---- Connections ------------------------------------------------------------

Connection& OscarCore::newConnection(Session& session, uint16_t kind) {
    auto connection = std::make_unique<Connection>();
    connection->kind = kind;
    // The sequence starts at a random value from 0 to 63999.
    connection->flapSequence = static_cast<uint16_t>(tvRand() % 64000);
    // The list owns the connection through a pointer, so the returned reference stays valid while
    // others are added. The newest comes first and is the one findConnection meets first.
    session.connections.push_front(std::move(connection));
    return *session.connections.front();
}

Connection* OscarCore::findConnection(Session& session, uint16_t kind) {
    for (auto& connection : session.connections)
        if (connection->kind == kind) return connection.get();
    return nullptr;
}

// The connection is destroyed here, so callers must not use the pointer afterwards. During the two
// proxy steps tested below, the other end is still the proxy, and a FLAP frame would land in its
// handshake.
void OscarCore::freeConnection(Session& session, Connection* connection) {
    for (auto it = session.connections.begin(); it != session.connections.end(); ++it) {
        if (it->get() != connection) continue;
        // A stream still up is told that the client signs off.
        if (connection->net.isOpen() && connection->connected && !connection->lost &&
            connection->proxyStep() != medium::PROXY_STEP_AWAIT_REPLY &&
            connection->proxyStep() != medium::PROXY_STEP_AWAIT_CONNECT) {
            std::string frame;
            // The result is not checked, because the socket is closed next either way.
            if (encodeFlap(FLAP_CLOSE, connection->flapSequence++, {}, frame)) connection->net.send(frame);
        }
        connection->net.close();
        session.connections.erase(it);
        return;
    }
}

bool OscarCore::hasLoginOrBos(Session& session) {
    return findConnection(session, KIND_BOS) || findConnection(session, KIND_LOGIN);
}

// Returns 0 when the connect is under way, otherwise a socket error. The state of an earlier
// attempt is cleared first, so old received bytes cannot mix with the new stream.
int OscarCore::startConnect(Session& session, Connection& connection) {
    if (!connection.net.isOpen() && !connection.net.open()) return connection.net.lastError();
    connection.connected = 0;
    connection.lost = 0;
    connection.received.clear();
    medium::ProxyKind kind = medium::ProxyKind::Direct;
    int result = medium::proxyConnect(m_settings.proxySettings(), connection.net.handle(), connection.targetAddress,
                                      connection.targetPort, kind,
                                      [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    int error = result == 0 ? 0 : WSAGetLastError();
    // On a non-blocking socket this error only means that the connect has not finished yet, so it
    // counts as success. `connected` stays 0.
    if (error == WSAEWOULDBLOCK) error = 0;
    connection.proxyKind = kind;
    connection.handshake.reset();
    // A direct connection has no handshake. Through a proxy, the handshake needs the real target,
    // since the socket itself leads to the proxy.
    if (error == 0 && kind != medium::ProxyKind::Direct)
        connection.handshake.emplace(kind, connection.targetAddress, connection.targetPort);
    return error;
}

// ---- Frames -----------------------------------------------------------------

bool OscarCore::sendFlap(Session& session, Connection& connection, uint8_t channel, std::string_view payload) {
    if (!connection.net.isOpen() || connection.lost) return false;
    std::string frame;
    // An oversized payload leaves the sequence alone, so the stream has no gap: at 5, a refused
    // frame keeps 5 for the next one, while an encoded frame moves it to 6.
    if (!encodeFlap(channel, connection.flapSequence, payload, frame)) {
        m_outbox.printToConsole(session, "Refused to send a frame of %d bytes: a frame holds at most %d.",
                                static_cast<int>(payload.size()), static_cast<int>(kFlapPayloadLimit));
        return false;
    }
    ++connection.flapSequence;
    if (connection.net.send(frame)) {
        // The loop is woken so that it can carry on with what the socket still wants to write.
        if (connection.net.wantsWrite()) wakeLoop();
        return true;
    }
    // Marked lost before the policy runs, so later sends on this connection return at once.
    connection.lost = 1;
    m_outbox.printToConsole(session, "Fatal error while sending packet (%d). Connection closing.",
                            connection.net.lastError());
    applyDropPolicy(session);
    return false;
}

// For callers that choose the request id themselves; sendSnac takes a fresh one from the
// connection.
bool OscarCore::sendSnacWithId(Session& session, Connection& connection, uint16_t family, uint16_t subtype,
                               uint32_t requestId, const ByteWriter& body, uint16_t flags) {
    ByteWriter payload;
    payload.putSnacHeader(family, subtype, flags, requestId).putBytes(body.bytes());
    return sendFlap(session, connection, FLAP_SNAC, payload.bytes());
}

bool OscarCore::sendSnac(Session& session, Connection& connection, uint16_t family, uint16_t subtype,
                         const ByteWriter& body, uint16_t flags) {
    return sendSnacWithId(session, connection, family, subtype, connection.takeRequestId(), body, flags);
}

// The result is ignored because sendFlap already handles a failed send.
void OscarCore::sendKeepAlive(Session& session, Connection& connection) {
    sendFlap(session, connection, FLAP_KEEPALIVE, {});
}

// ---- Failure policies -------------------------------------------------------

void OscarCore::applyReconnectChoice(Session& session) {
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) {
        session.stayOffline = 0;
    } else {
        session.stayOffline = 1;
        session.reconnect.reset();
    }
}

// Leaves `destroy` untouched, so a session already set to be destroyed stays so.
void OscarCore::applyDropPolicy(Session& session) {
    session.dropNow = 1;
    applyReconnectChoice(session);
}

// Unlike applyDropPolicy, this does not ask the reconnect preference.
void OscarCore::endForGood(Session& session) {
    session.dropNow = 1;
    session.destroy = 0;
    session.stayOffline = 1;
    session.reconnect.reset();
}

// ---- Buddies ----------------------------------------------------------------

std::string looseName(std::string_view name) {
    // This is the key of both buddy indexes: "Big Bob" and "bigbob" give "bigbob". Only the space
    // character is dropped; tabs stay.
    std::string loose;
    for (char c : name)
        if (c != ' ') loose += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return loose;
}

SessionBuddy* OscarCore::addSessionBuddy(Session& session, const std::string& name, const std::string& displayName,
                                         const std::string& key) {
    // The comparison is by loose name, so another spelling of a listed buddy is refused with null.
    if (findSessionBuddy(session, name)) {
        m_outbox.printToConsole(session, "err: buddy already on list!\n");
        return nullptr;
    }
    SessionBuddy buddy;
    buddy.name = name;
    buddy.displayName = displayName;
    buddy.buddyKey = key;
    session.buddies.push_front(std::move(buddy));
    // The index points into the list, so entries must not move, and the two must change together.
    session.buddyIndex[looseName(name)] = &session.buddies.front();
    return &session.buddies.front();
}

SessionBuddy* OscarCore::findSessionBuddy(Session& session, std::string_view name) {
    auto found = session.buddyIndex.find(looseName(name));
    return found == session.buddyIndex.end() ? nullptr : found->second;
}

// Null is accepted, so the result of findSessionBuddy can be passed directly. The index entry goes
// first, because its key is derived from the buddy's name, which dies with the list entry.
void OscarCore::removeSessionBuddy(Session& session, const SessionBuddy* buddy) {
    if (!buddy) return;
    session.buddyIndex.erase(looseName(buddy->name));
    session.buddies.remove_if([buddy](const SessionBuddy& b) { return &b == buddy; });
}

KnownBuddy* OscarCore::addKnownBuddy(Locked locked, const std::string& name, const std::string& displayName,
                                     const std::string& key, int32_t medium) {
    // A duplicate is refused silently here. The medium is not part of the key, so one loose name
    // stands for one known buddy.
    if (findKnownBuddy(locked, name)) return nullptr;
    KnownBuddy buddy;
    buddy.name = name;
    buddy.displayName = displayName;
    buddy.buddyKey = key;
    buddy.medium = medium;
    m_knownBuddies.push_front(std::move(buddy));
    m_knownIndex[looseName(name)] = &m_knownBuddies.front();
    return &m_knownBuddies.front();
}

KnownBuddy* OscarCore::findKnownBuddy(Locked, std::string_view name) {
    auto found = m_knownIndex.find(looseName(name));
    return found == m_knownIndex.end() ? nullptr : found->second;
}

bool OscarCore::removeKnownBuddy(Locked, std::string_view name) {
    auto found = m_knownIndex.find(looseName(name));
    if (found == m_knownIndex.end()) return false;
    // The pointer is taken before the index entry is erased; it then picks out the list entry by
    // address. Pointers to this buddy are dead afterwards.
    KnownBuddy* buddy = found->second;
    m_knownIndex.erase(found);
    m_knownBuddies.remove_if([buddy](const KnownBuddy& known) { return &known == buddy; });
    return true;
}

// The name stays the same, so the indexes need no change. Sessions hold their own copies of the
// key and display name, which are updated here too.
void OscarCore::rekeyKnownBuddy(Locked, KnownBuddy& buddy, const std::string& key, const std::string& displayName) {
    buddy.buddyKey = key;
    buddy.displayName = displayName;
    for (auto& session : m_sessions)
        if (SessionBuddy* watched = findSessionBuddy(*session, buddy.name)) {
            watched->buddyKey = key;
            watched->displayName = displayName;
        }
}

// ---- Requests ---------------------------------------------------------------

void OscarCore::fillLater(std::function<HWND(OscarDialogs&)> pick, std::function<void(HWND)> work) {
    // `pick` runs under the lock when the queued job is carried out, so it sees the dialogs as
    // they are then. `work` runs after the lock is released and must take it itself if it needs
    // the core; it is skipped when there is no dialog.
    m_outbox.later([this, pick = std::move(pick), work = std::move(work)] {
        HWND dialog;
        {
            Guard guard(*this);
            dialog = pick(m_dialogs);
        }
        if (dialog) work(dialog);
    });
}

// The id is not checked for duplicates. The newest request comes first, so findPendingRequest
// returns the latest one with a given id.
PendingRequest& OscarCore::addPendingRequest(Connection& connection, uint32_t requestId, const std::string& name) {
    connection.pendingRequests.push_front({requestId, now(), name, 0});
    return connection.pendingRequests.front();
}

PendingRequest* OscarCore::findPendingRequest(Connection& connection, uint32_t requestId) {
    for (PendingRequest& request : connection.pendingRequests)
        if (request.requestId == requestId) return &request;
    return nullptr;
}

}  // namespace oscar

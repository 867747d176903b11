// The medium's lists, links, the send routine and the drop policy.
#include "core.h"

#include <stdlib.h>
#include <string.h>

#include "proxy_connect.h"
#include "text_routines.h"
#include "winbase.h"

namespace msn {

// Keeps the sessions and their links, starts connections, builds outgoing commands and marks what
// has to end. createSession tries the dispatch addresses in turn through startConnect, then lists
// the session and wakes the loop. Commands are put together by sendCommandWithId and sendMessage
// and pass through sendLine, which refuses a link that is not ready. A failed send only sets flags
// such as dropNow or closed, so sessions and switchboards that callers still hold stay in place.
// The flush callback uses m_outbox, which is constructed after the lock base, so it must not run
// during construction.
MsnCore::MsnCore(MsnSettings& settings, medium::RouteSink* sink, int32_t componentNumber)
    : medium::MediumLock([this] { m_outbox.flush(); }), m_settings(settings), m_outbox(sink) {
    m_outbox.setComponentNumber(componentNumber);
}

MsnCore::~MsnCore() {
    // The guard ends with this body, before the members are destroyed, so a flush at its release
    // still finds m_outbox.
    Guard guard(*this);
    while (!m_sessions.empty()) freeSession(m_sessions.front().get());
}

time_t MsnCore::now() const { return tvTime(nullptr); }

// ---- Sessions ---------------------------------------------------------------

AccountProfile* MsnCore::profileOf(Locked, const std::string& login) {
    AccountProfile* profile = m_settings.profiles.findProfile(login);
    return medium::isFound(profile) ? profile : m_settings.profiles.addProfile(login);
}

// Null comes back only when no socket opens. A connect that cannot start still gives a listed
// session, flagged by the drop policy.
MsnSession* MsnCore::createSession(Locked locked, const std::string& login, const std::string& password,
                                   const std::string& displayName) {
    auto owned = std::make_unique<MsnSession>();
    MsnSession& session = *owned;
    // The number is used up even if the socket fails below, so a later session never gets the same
    // cid as this console.
    session.cid = m_nextCid++;
    session.login = login;
    session.displayName = displayName;
    m_outbox.openConsole(session);
    if (!session.link.net.open()) {
        m_outbox.printToConsole(session, "Fatal error: Couldn't create socket!");
        return nullptr;
    }
    // Past the socket check, so a failed open leaves no new profile behind; profileOf may add one.
    session.password = password;
    session.profile = profileOf(locked, login);
    m_outbox.talkItemMenu(session.cid, "Console", -1, ITEM_MENU_CONSOLE, m_menus.console);
    session.lastStart = session.lastActivity = now();

    // Starts as an error so that a loop which tried no address would not count as started.
    int error = WSAEHOSTUNREACH;
    session.link.targetPort = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
    for (uint32_t address : dispatchServerAddresses(session)) {
        session.link.targetAddress = address;
        error = startConnect(session, session.link);
        // Zero means the connect has started, not that it is complete. The remaining addresses are
        // tried only when a start fails at once.
        if (error == 0) break;
    }
    if (error == 0) {
        session.state = STATE_CONNECTING;
        m_outbox.printToConsole(session, "Creating connection \"%s\"", session.login.c_str());
    } else {
        m_outbox.printToConsole(session, "Error while connecting to MSN (%d).  Disconnecting.", error);
        applyDropPolicy(session);
    }
    // Only the pointer moves, so the session reference stays good. The loop is woken afterwards
    // because it may already be waiting on a set of sockets without this one.
    m_sessions.push_front(std::move(owned));
    wakeLoop();
    return &session;
}

std::vector<uint32_t> MsnCore::dispatchServerAddresses(MsnSession& session) {
    std::string server = m_settings.prefs.getPrefString(SERVER);
    std::vector<uint32_t> addresses = medium::resolveIpv4(server);
    if (addresses.empty()) {
        m_outbox.printToConsole(session, "Failure resolving \"%s\"!  Attempting to connect to a known server...",
                                server.c_str());
        // inet_addr gives network byte order; ntohl turns it to host order, with the first octet
        // in the top byte.
        addresses.push_back(ntohl(inet_addr(m_settings.prefs.getPrefString(FALLBACK_SERVER).c_str())));
    }
    return addresses;
}

MsnSession* MsnCore::findSessionById(Locked, int32_t cid) {
    for (auto& session : m_sessions)
        if (session->cid == cid) return session.get();
    return nullptr;
}

MsnSession* MsnCore::findSessionByName(Locked, std::string_view login) {
    for (auto& session : m_sessions)
        if (medium::equalsNoCase(session->login, login)) return session.get();
    return nullptr;
}

// Switchboards go first, because releasing them needs the session's cid to find their windows. The
// erase destroys the session and invalidates the iterator, hence the immediate return. A pointer
// not in the list changes nothing.
void MsnCore::freeSession(MsnSession* session) {
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() != session) continue;
        releaseSwitchboards(*session);
        session->link.net.close();
        m_sessions.erase(it);
        return;
    }
}

// ---- Switchboards -----------------------------------------------------------

Switchboard& MsnCore::addSwitchboard(MsnSession& session, int32_t id) {
    auto board = std::make_unique<Switchboard>();
    board->id = id;
    session.switchboards.push_front(std::move(board));
    return *session.switchboards.front();
}

// A closed board stays listed until it is freed, so it is skipped here; otherwise a window could
// be handed a finished conversation.
Switchboard* MsnCore::findSwitchboardByWindow(MsnSession& session, int32_t windowId) {
    for (auto& board : session.switchboards)
        if (!board->closed && board->windowId == windowId) return board.get();
    return nullptr;
}

// Marks only. sendLine calls this while walking the switchboard list, and its callers still hold
// the board, so erasing here would break both.
void MsnCore::closeSwitchboard(MsnSession&, Switchboard& board) { board.closed = 1; }

// The window it served is free for a new switchboard, and asks for one anew.
void MsnCore::freeSwitchboard(MsnSession& session, Switchboard* board) {
    for (auto it = session.switchboards.begin(); it != session.switchboards.end(); ++it) {
        if (it->get() != board) continue;
        if (ConversationWindow* window = m_windows.findById(session.cid, board->windowId)) {
            window->bound = 0;
            window->xfrSent = 0;
            window->calSent = 0;
        }
        board->link.net.close();
        session.switchboards.erase(it);
        return;
    }
}

void MsnCore::releaseSwitchboards(MsnSession& session) {
    while (!session.switchboards.empty()) freeSwitchboard(session, session.switchboards.front().get());
    // A window still waiting for its XFR answer waits no more.
    for (ConversationWindow& window : m_windows)
        if (window.cid == session.cid) {
            window.bound = 0;
            window.xfrSent = 0;
            window.calSent = 0;
        }
}

// ---- Links and commands -----------------------------------------------------

int MsnCore::startConnect(MsnSession& session, ServerLink& link) {
    if (!link.net.isOpen() && !link.net.open()) return link.net.lastError();
    // Resets what belonged to the previous connection: sendLine refuses until connected is set
    // again, half-read input is dropped, and the new generation number tells this attempt from
    // earlier ones.
    link.connected = 0;
    link.reader.clear();
    ++link.generation;
    medium::ProxyKind kind = medium::ProxyKind::Direct;
    int result = medium::proxyConnect(m_settings.proxySettings(), link.net.handle(), link.targetAddress,
                                      link.targetPort, kind,
                                      [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    // A non-blocking connect normally reports WSAEWOULDBLOCK, meaning it is under way, so that
    // counts as started.
    int error = result == 0 ? 0 : WSAGetLastError();
    if (error == WSAEWOULDBLOCK) error = 0;
    link.proxyKind = kind;
    // An old handshake is always discarded; a new one exists only for a started connect through a
    // proxy, and sendLine holds lines back while it runs.
    link.handshake.reset();
    if (error == 0 && kind != medium::ProxyKind::Direct) link.handshake.emplace(kind, link.targetAddress, link.targetPort);
    return error;
}

int32_t MsnCore::sendCommandWithId(MsnSession& session, ServerLink& link, int32_t id, std::string_view word,
                                   std::string_view arguments) {
    std::string line;
    // The 16 spare bytes cover two spaces, CR LF and the longest int32_t, 11 characters: 15 in
    // all.
    line.reserve(word.size() + arguments.size() + 16);
    line.append(word).append(" ").append(std::to_string(id));
    if (!arguments.empty()) line.append(" ").append(arguments);
    line.append("\r\n");
    return sendLine(session, link, line) ? id : 0;
}

int32_t MsnCore::sendCommand(MsnSession& session, ServerLink& link, std::string_view word,
                             std::string_view arguments) {
    // The id is taken before the send, so a refused line uses one up too.
    return sendCommandWithId(session, link, m_ids.next(), word, arguments);
}

int32_t MsnCore::sendMessage(MsnSession& session, Switchboard& board, std::string_view payload) {
    int32_t id = m_ids.next();
    // The size counts the payload's bytes, and no line end follows the payload. With id 7 and
    // "hello" this sends "MSG 7 U 5", CR LF, "hello".
    std::string line = "MSG " + std::to_string(id) + " U " + std::to_string(payload.size()) + "\r\n";
    line.append(payload);
    return sendLine(session, board.link, line) ? id : 0;
}

bool MsnCore::sendLine(MsnSession& session, ServerLink& link, std::string_view line) {
    // Nothing goes out before the link is up (the server's stream would
    // miss it), nor into the proxy's handshake.
    if (!link.net.isOpen() || !link.connected || link.inHandshake()) return false;
    if (link.net.send(line)) {
        // Some bytes may still be queued; the loop must wake to start watching for a writable
        // socket.
        if (link.net.wantsWrite()) wakeLoop();
        return true;
    }
    // The link's address tells whose it is: the session's own link means the server connection,
    // any other is matched to its switchboard.
    if (&link == &session.link) {
        m_outbox.printToConsole(session, "Connection to MSN failed.");
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
    } else {
        for (auto& board : session.switchboards)
            if (&board->link == &link) closeSwitchboard(session, *board);
    }
    return false;
}

// ---- Failure policies -------------------------------------------------------

void MsnCore::applyReconnectChoice(MsnSession& session) {
    // With the preference on, a reconnect already planned is left as it is; with it off, the plan
    // is cleared as well.
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) {
        session.stayOffline = 0;
    } else {
        session.stayOffline = 1;
        session.reconnect.reset();
    }
}

void MsnCore::applyDropPolicy(MsnSession& session) {
    session.dropNow = 1;
    applyReconnectChoice(session);
}

void MsnCore::endForGood(MsnSession& session) {
    session.dropNow = 1;
    // Clears a pending destroy too, so that the session itself remains after its connection is
    // dropped.
    session.destroy = 0;
    session.stayOffline = 1;
    session.reconnect.reset();
}

}  // namespace msn

// The medium's lists, sockets, the send routine and the drop policy.
#include "core.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "proxy_connect.h"
#include "text_routines.h"
#include "winbase.h"

namespace oscar {

using medium::equalsIgnoringBlanksAndCase;

namespace {

// How deep the calling thread is inside guards of the medium.
thread_local int t_guardDepth = 0;

// How long a send waits for a full socket buffer to drain.
constexpr long kSendStallSeconds = 10;

bool isAllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// An ICQ login is a UIN: all digits, and not zero.
bool isIcqLogin(const std::string& login) {
    if (!isAllDigits(login)) return false;
    for (char c : login)
        if (c != '0') return true;
    return false;
}

bool waitWritable(SOCKET socket) {
    tv_fd_set writable;
    FD_ZERO(&writable);
    FD_SET(socket, &writable);
    timeval timeout{kSendStallSeconds, 0};
    return select(0, nullptr, &writable, nullptr, &timeout) > 0;
}

}  // namespace

OscarCore::OscarCore(OscarSettings& settings, medium::RouteSink* sink, int32_t componentNumber)
    : m_settings(settings), m_outbox(sink) {
    m_outbox.setComponentNumber(componentNumber);
}

OscarCore::~OscarCore() {
    Guard guard(*this);
    while (!m_sessions.empty()) freeSession(m_sessions.front().get());
}

OscarCore::Guard::Guard(OscarCore& core) : m_core(core) {
    m_core.m_lock.lock();
    ++t_guardDepth;
}

OscarCore::Guard::~Guard() {
    --t_guardDepth;
    m_core.m_lock.unlock();
    if (t_guardDepth == 0) m_core.m_outbox.flush();
}

time_t OscarCore::now() const { return tvTime(nullptr); }

// ---- Sessions ---------------------------------------------------------------

Session* OscarCore::createSession(const char* login, const char* password, const char* profileText) {
    if (!login || !password || !profileText) return nullptr;
    Guard guard(*this);
    auto owned = std::make_unique<Session>();
    Session& session = *owned;
    session.cid = m_nextCid++;
    session.login = login;
    session.isIcq = isIcqLogin(session.login) ? 1 : 0;
    m_outbox.openConsole(session);

    SOCKET socket = openSocket();
    if (socket == INVALID_SOCKET) {
        m_outbox.printToConsole(session, "Fatal Error: Couldn't create socket!");
        return nullptr;
    }
    session.loginNoBlanks = medium::stripBlanks(session.login);
    session.stayOffline = 1;
    session.profile = m_settings.profiles.findProfile(session.loginNoBlanks);
    if (!medium::isFound(session.profile)) session.profile = m_settings.profiles.addProfile(session.loginNoBlanks);
    session.lastStart = session.lastActivity = now();

    HMENU consoleMenu = m_menus.aimConsole;
    if (session.isIcq) {
        AccountProfile* typed = m_settings.profiles.findProfile(session.login);
        consoleMenu = medium::isFound(typed) && typed->requestAuth ? m_menus.icqConsoleAuth : m_menus.icqConsole;
    }
    m_outbox.talkItemMenu(session.cid, session.medium(), "Console", ITEM_MENU_CONSOLE, consoleMenu);

    for (const KnownBuddy& known : m_knownBuddies)
        if (known.medium == session.medium()) addSessionBuddy(session, known.name, known.displayName, known.buddyKey);
    tvSrand(static_cast<unsigned>(now()));

    Connection& login7 = newConnection(session, KIND_LOGIN);
    login7.socket = socket;
    session.password = password;
    session.profileText = profileText;
    session.capBits = 0xFF;

    int error = WSAEHOSTUNREACH;
    bool started = false;
    login7.targetPort = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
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
        session.reconnectCount = 0;
        session.dropNow = 1;
        session.destroy = 0;
        session.stayOffline = 1;
    }
    m_sessions.push_front(std::move(owned));
    return &session;
}

std::vector<uint32_t> OscarCore::loginServerAddresses(Session& session) {
    std::string server = m_settings.prefs.getPrefString(SERVER);
    std::vector<uint32_t> addresses;
    hostent* host = gethostbyname(server.c_str());
    if (host && host->h_addrtype == AF_INET) {
        for (char** entry = host->h_addr_list; *entry; ++entry) {
            in_addr address;
            memcpy(&address, *entry, sizeof address);
            addresses.push_back(ntohl(address.s_addr));
        }
    }
    if (addresses.empty()) {
        m_outbox.printToConsole(session, "Failure resolving \"%s\"!  Attempting to connect to a known server...",
                                server.c_str());
        addresses.push_back(ntohl(inet_addr(m_knownLoginServer.c_str())));
    }
    return addresses;
}

Session* OscarCore::findSessionById(int32_t cid) {
    Guard guard(*this);
    for (auto& session : m_sessions)
        if (session->cid == cid) return session.get();
    return nullptr;
}

Session* OscarCore::findSessionByName(std::string_view login) {
    Guard guard(*this);
    for (auto& session : m_sessions)
        if (equalsIgnoringBlanksAndCase(session->loginNoBlanks, login)) return session.get();
    return nullptr;
}

void OscarCore::freeSession(Session* session) {
    Guard guard(*this);
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if (it->get() != session) continue;
        while (!session->connections.empty()) freeConnection(*session, session->connections.front().get());
        m_sessions.erase(it);
        return;
    }
}

std::vector<Session*> OscarCore::sessionSnapshot() {
    Guard guard(*this);
    std::vector<Session*> sessions;
    for (auto& session : m_sessions) sessions.push_back(session.get());
    return sessions;
}

bool OscarCore::hasSessions() {
    Guard guard(*this);
    return !m_sessions.empty();
}

// ---- Connections ------------------------------------------------------------

Connection& OscarCore::newConnection(Session& session, uint16_t kind) {
    auto connection = std::make_unique<Connection>();
    connection->kind = kind;
    connection->flapSequence = static_cast<uint16_t>(tvRand() % 64000);
    session.connections.push_front(std::move(connection));
    return *session.connections.front();
}

Connection* OscarCore::findConnection(Session& session, uint16_t kind) {
    for (auto& connection : session.connections)
        if (connection->kind == kind) return connection.get();
    return nullptr;
}

void OscarCore::freeConnection(Session& session, Connection* connection) {
    for (auto it = session.connections.begin(); it != session.connections.end(); ++it) {
        if (it->get() != connection) continue;
        if (connection->socket != INVALID_SOCKET) {
            shutdown(connection->socket, SD_BOTH);
            closesocket(connection->socket);
        }
        session.connections.erase(it);
        return;
    }
}

bool OscarCore::hasLoginOrBos(Session& session) {
    return findConnection(session, KIND_BOS) || findConnection(session, KIND_LOGIN);
}

SOCKET OscarCore::openSocket() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return s;
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

int OscarCore::startConnect(Session& session, Connection& connection) {
    medium::ProxyKind kind = medium::ProxyKind::Direct;
    int result = medium::proxyConnect(m_settings.proxySettings(), connection.socket, connection.targetAddress,
                                      connection.targetPort, kind,
                                      [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    int error = result == 0 ? 0 : WSAGetLastError();
    if (error == WSAEWOULDBLOCK) error = 0;
    connection.proxyKind = kind;
    connection.handshake.reset();
    if (error == 0 && kind != medium::ProxyKind::Direct)
        connection.handshake.emplace(kind, connection.targetAddress, connection.targetPort);
    return error;
}

// ---- Frames -----------------------------------------------------------------

bool OscarCore::sendFlap(Session& session, Connection& connection, uint8_t channel, std::string_view payload) {
    if (connection.socket == INVALID_SOCKET) return false;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(connection.sendMutex);
        std::string frame = encodeFlap(channel, connection.flapSequence++, payload);
        size_t sent = 0;
        while (sent < frame.size()) {
            int result = send(connection.socket, frame.data() + sent, frame.size() - sent, 0);
            if (result > 0) {
                sent += static_cast<size_t>(result);
                continue;
            }
            error = WSAGetLastError();
            if (result < 0 && error == WSAEWOULDBLOCK && waitWritable(connection.socket)) continue;
            break;
        }
        if (sent == frame.size()) return true;
    }
    m_outbox.printToConsole(session, "Fatal error while sending packet (%d). Connection closing.", error);
    applyDropPolicy(session);
    return false;
}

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

void OscarCore::sendKeepAlive(Session& session, Connection& connection) {
    sendFlap(session, connection, FLAP_KEEPALIVE, {});
}

// ---- Failure policies -------------------------------------------------------

void OscarCore::applyReconnectChoice(Session& session) {
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) {
        session.stayOffline = 0;
    } else {
        session.stayOffline = 1;
        session.reconnectCount = 0;
    }
}

void OscarCore::applyDropPolicy(Session& session) {
    session.dropNow = 1;
    applyReconnectChoice(session);
}

void OscarCore::endForGood(Session& session) {
    session.dropNow = 1;
    session.destroy = 0;
    session.stayOffline = 1;
    session.reconnectCount = 0;
}

// ---- Buddies ----------------------------------------------------------------

std::string looseName(std::string_view name) {
    std::string loose;
    for (char c : name)
        if (c != ' ') loose += static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return loose;
}

SessionBuddy* OscarCore::addSessionBuddy(Session& session, const std::string& name, const std::string& displayName,
                                         const std::string& key) {
    if (findSessionBuddy(session, name)) {
        m_outbox.printToConsole(session, "err: buddy already on list!\n");
        return nullptr;
    }
    SessionBuddy buddy;
    buddy.name = name;
    buddy.displayName = displayName;
    buddy.buddyKey = key;
    session.buddies.push_front(std::move(buddy));
    session.buddyIndex[looseName(name)] = &session.buddies.front();
    return &session.buddies.front();
}

SessionBuddy* OscarCore::findSessionBuddy(Session& session, std::string_view name) {
    auto found = session.buddyIndex.find(looseName(name));
    return found == session.buddyIndex.end() ? nullptr : found->second;
}

void OscarCore::removeSessionBuddy(Session& session, const SessionBuddy* buddy) {
    if (!buddy) return;
    session.buddyIndex.erase(looseName(buddy->name));
    session.buddies.remove_if([buddy](const SessionBuddy& b) { return &b == buddy; });
}

KnownBuddy* OscarCore::addKnownBuddy(const std::string& name, const std::string& displayName, const std::string& key,
                                     int32_t medium) {
    Guard guard(*this);
    if (findKnownBuddy(name)) return nullptr;
    KnownBuddy buddy;
    buddy.name = name;
    buddy.displayName = displayName;
    buddy.buddyKey = key;
    buddy.medium = medium;
    m_knownBuddies.push_front(std::move(buddy));
    m_knownIndex[looseName(name)] = &m_knownBuddies.front();
    return &m_knownBuddies.front();
}

KnownBuddy* OscarCore::findKnownBuddy(std::string_view name) {
    Guard guard(*this);
    auto found = m_knownIndex.find(looseName(name));
    return found == m_knownIndex.end() ? nullptr : found->second;
}

void OscarCore::removeKnownBuddy(const KnownBuddy* buddy) {
    Guard guard(*this);
    if (!buddy) return;
    m_knownIndex.erase(looseName(buddy->name));
    m_knownBuddies.remove_if([buddy](const KnownBuddy& b) { return &b == buddy; });
}

// ---- Requests ---------------------------------------------------------------

void OscarCore::addPendingRequest(Connection& connection, uint32_t requestId, const std::string& name) {
    connection.pendingRequests.push_front({requestId, now(), name});
}

PendingRequest* OscarCore::findPendingRequest(Connection& connection, uint32_t requestId) {
    for (PendingRequest& request : connection.pendingRequests)
        if (request.requestId == requestId) return &request;
    return nullptr;
}

ServiceRequest& OscarCore::queueServiceRequest(Session& session, int32_t kind, uint16_t family,
                                               const std::vector<std::string>& arguments) {
    Guard guard(*this);
    ServiceRequest request;
    request.kind = kind;
    request.cid = session.cid;
    request.family = family;
    request.queuedAt = now();
    request.count = static_cast<int32_t>(std::min(arguments.size(), request.arguments.size()));
    for (int32_t i = 0; i < request.count; ++i) request.arguments[i] = arguments[i];
    m_serviceRequests.push_front(std::move(request));
    return m_serviceRequests.front();
}

ServiceRequest* OscarCore::findServiceRequest(int32_t kind) {
    Guard guard(*this);
    for (ServiceRequest& request : m_serviceRequests)
        if (request.kind == kind) return &request;
    return nullptr;
}

}  // namespace oscar

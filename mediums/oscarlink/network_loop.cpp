// The network loop: takes sessions down and prepares their reconnects, makes
// the attempts, sends keep-alives and idle reports, waits on each session's
// sockets and reads what arrived without ever blocking on a slow peer.
#include <string.h>

#include "core.h"
#include "dispatch.h"
#include "handlers.h"
#include "proxy_connect.h"
#include "winbase.h"

namespace oscar {

namespace {

constexpr time_t kReconnectInterval = 15;
constexpr int32_t kMaximumReconnects = 10;
constexpr time_t kRequestLifetime = 60;
constexpr time_t kKeepAliveInterval = 60;
constexpr long kSelectMicroseconds = 250000;
// Reads per connection and cycle, so one busy peer cannot starve the rest.
constexpr int kReadRounds = 16;

}  // namespace

void OscarCore::runNetworkLoop() {
    while (!stopRequested()) runCycle();
    m_stop = 0;
}

void OscarCore::runCycle() {
    if (!hasSessions()) {
        Sleep(1000);
        return;
    }
    {
        Guard guard(*this);
        time_t current = now();
        m_serviceRequests.remove_if([current](const ServiceRequest& request) {
            return request.done || current - request.queuedAt > kRequestLifetime;
        });
    }
    for (Session* session : sessionSnapshot()) {
        bool sleepAfter = false;
        {
            Guard guard(*this);
            if (session->dropNow || !hasLoginOrBos(*session)) takeDown(session, sleepAfter);
        }
        if (sleepAfter) Sleep(100);
    }
    for (Session* session : sessionSnapshot()) serviceSession(session);
}

void OscarCore::takeDown(Session* session, bool& sleepAfter) {
    session->state = STATE_DOWN;
    if (!session->downAnnounced) {
        session->downAnnounced = 1;
        if (!session->destroy) {
            m_outbox.sessionDown(*session);
            for (medium::ImWindow& window : m_imWindows) window.flags = 0;
        }
        time_t current = now();
        for (SessionBuddy& buddy : session->buddies) {
            if (!buddy.online) continue;
            m_outbox.buddyEvent(*session, buddy, BUDDY_SIGNED_OFF);
            if (medium::isFound(m_imWindows.findImWindow(session->cid, buddy.displayName)))
                m_outbox.printToWindow(*session, buddy.displayName, "You have been disconnected. %s.",
                                       tvCtime(&current));
            buddy.online = 0;
        }
    }
    if (session->destroy) {
        freeSession(session);
        return;
    }
    while (!session->connections.empty()) freeConnection(*session, session->connections.front().get());
    if (session->stayOffline) {
        sleepAfter = true;
        return;
    }
    prepareReconnect(session);
}

void OscarCore::prepareReconnect(Session* session) {
    SOCKET socket = openSocket();
    if (socket == INVALID_SOCKET) {
        m_outbox.printToConsole(*session, "Error creating socket.\n");
        freeSession(session);
        return;
    }
    Connection& connection = newConnection(*session, KIND_LOGIN);
    connection.socket = socket;
    if (session->reconnectCount == 0) {
        m_outbox.printToConsole(*session, "Reconnecting to %s as \"%s\".", session->serviceName(),
                                session->login.c_str());
        if (m_settings.prefs.getPrefInt(AUTO_RECONNECT))
            m_outbox.printToConsole(*session, "Will attempt 10 connections with 15 second intervals.");
    }
    connection.targetAddress = loginServerAddresses(*session).front();
    connection.targetPort = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
    session->dropNow = 0;
    session->stayOffline = 1;
    session->reconnectCount += 1;
    session->state = STATE_WAITING;
    session->away = 0;
    session->idleReported = 0;
    session->lastStart = session->lastActivity = now();
    session->downAnnounced = 0;
    session->idleMinuteReported = -1;
    session->roster = RosterReading{};
}

bool OscarCore::attemptReconnect(Session& session) {
    if (session.reconnectCount != 1 && now() - session.lastStart < kReconnectInterval) return false;
    if (session.reconnectCount >= kMaximumReconnects) {
        m_outbox.printToConsole(session, "Reached maximum reconnect attempts (%d) for session \"%s\", aborting.",
                                kMaximumReconnects, session.login.c_str());
        session.reconnectCount = 0;
        session.state = STATE_CONNECTING;
        session.dropNow = 1;
        session.stayOffline = 1;
        return false;
    }
    if (session.dropNow) return false;
    m_outbox.printToConsole(session, "Connecting to %s as \"%s\", attempt #%d.", session.serviceName(),
                            session.login.c_str(), session.reconnectCount);
    Connection* connection = findConnection(session, KIND_LOGIN);
    if (!connection) {
        session.state = STATE_CONNECTING;
        session.dropNow = 1;
        session.stayOffline = 1;
        return false;
    }
    if (startConnect(session, *connection) == 0) {
        session.state = STATE_CONNECTING;
        session.lastActivity = now();
        m_outbox.openConsole(session);
        return true;
    }
    m_outbox.printToConsole(session, "Failed to connect to %s.", session.serviceName());
    applyReconnectChoice(session);
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) session.reconnectCount += 1;
    // The next try waits its 15 s like any other, on a socket that has not
    // failed a connect already.
    session.lastStart = now();
    closesocket(connection->socket);
    connection->socket = openSocket();
    return false;
}

void OscarCore::reportIdle(Session& session) {
    if (session.isIcq) return;
    time_t inactive = now() - session.lastActivity;
    if (inactive < 0 || inactive % 60 != 0) return;
    Connection* bos = findConnection(session, KIND_BOS);
    if (!bos || !bos->ready) return;
    int64_t minutes = inactive / 60;
    if (minutes < m_settings.prefs.getPrefInt(IDLE_TIME) || minutes == session.idleMinuteReported) return;
    session.idleReported = 1;
    session.idleMinuteReported = minutes;
    setIdleTime(*this, session, *bos, static_cast<uint32_t>(inactive));
}

void OscarCore::sessionWork(Session& session) {
    for (auto it = session.connections.begin(); it != session.connections.end();) {
        Connection* connection = (it++)->get();
        if (connection->closed) freeConnection(session, connection);
    }
    time_t current = now();
    for (auto& connection : session.connections)
        connection->pendingRequests.remove_if(
            [current](const PendingRequest& request) { return current - request.sentAt > kRequestLifetime; });
    for (auto& connection : session.connections) {
        if (connection->keepAliveStamp == 0 || current - connection->keepAliveStamp < kKeepAliveInterval) continue;
        sendKeepAlive(session, *connection);
        connection->keepAliveStamp = current;
    }
    reportIdle(session);
}

void OscarCore::serviceSession(Session* session) {
    tv_fd_set readable, writable, failed;
    FD_ZERO(&readable);
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    bool waitBeforeNext = false;
    {
        Guard guard(*this);
        bool work = session->state != STATE_WAITING || attemptReconnect(*session);
        if (!work) {
            waitBeforeNext = session->state == STATE_WAITING && !m_sessions.empty() &&
                             m_sessions.back().get() == session;
        } else {
            sessionWork(*session);
            for (auto& connection : session->connections) {
                if (connection->socket == INVALID_SOCKET) continue;
                if (connection->connected) {
                    FD_SET(connection->socket, &readable);
                } else {
                    FD_SET(connection->socket, &writable);
                    FD_SET(connection->socket, &failed);
                }
            }
        }
    }
    if (waitBeforeNext) Sleep(100);
    if (readable.fd_count + writable.fd_count + failed.fd_count == 0) return;

    // Wait without the lock, so the GUI thread can use the lists meanwhile.
    timeval timeout{0, kSelectMicroseconds};
    int ready = select(0, &readable, &writable, &failed, &timeout);

    Guard guard(*this);
    if (ready < 0) {
        if (session->dropNow) {
            session->stayOffline = 1;
            return;
        }
        m_outbox.printToConsole(*session, "Fatal error: select() %d", WSAGetLastError());
        m_outbox.awayCleared(*session);
        applyDropPolicy(*session);
        return;
    }
    if (ready == 0) return;
    std::vector<Connection*> connections;
    for (auto& connection : session->connections) connections.push_back(connection.get());
    for (Connection* connection : connections) handleReadiness(*session, *connection, readable, writable, failed);
}

void OscarCore::handleReadiness(Session& session, Connection& connection, const tv_fd_set& readable,
                                const tv_fd_set& writable, const tv_fd_set& failed) {
    if (connection.socket == INVALID_SOCKET) return;
    if (!connection.connected) {
        if (FD_ISSET(connection.socket, &writable)) onConnectCompleted(session, connection);
        if (FD_ISSET(connection.socket, &failed)) onConnectFailed(session, connection);
        return;
    }
    if (!FD_ISSET(connection.socket, &readable) || connection.closed) return;
    int32_t step = connection.proxyStep();
    if (step == medium::PROXY_STEP_AWAIT_REPLY || step == medium::PROXY_STEP_AWAIT_CONNECT)
        onProxyReadable(session, connection);
    else
        onReadable(session, connection);
}

void OscarCore::onConnectCompleted(Session& session, Connection& connection) {
    if (connection.kind == KIND_LOGIN && session.state == STATE_CONNECTING) session.state = STATE_LOGIN_UP;
    if (connection.kind == KIND_BOS) session.reconnectCount = 0;
    connection.connected = 1;
    sockaddr_in local{};
    int length = sizeof local;
    if (getsockname(connection.socket, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        connection.localAddress = ntohl(local.sin_addr.s_addr);
    if (!connection.handshake) return;
    medium::SocketChannel channel(connection.socket);
    bool sent = connection.handshake->onConnected(
        channel, [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    if (sent) return;
    m_outbox.printToConsole(session, "Connection to %s failed.", session.serviceName());
    m_outbox.awayCleared(session);
    applyDropPolicy(session);
}

void OscarCore::onConnectFailed(Session& session, Connection& connection) {
    if (connection.kind == KIND_BOS || (connection.kind == KIND_LOGIN && !findConnection(session, KIND_BOS))) {
        m_outbox.printToConsole(session, "Connection to %s failed.", session.serviceName());
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
    } else {
        connection.closed = 1;
    }
}

void OscarCore::onProxyReadable(Session& session, Connection& connection) {
    medium::SocketChannel channel(connection.socket);
    medium::ProxyProgress progress = connection.handshake->onReadable(
        channel, [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    if (progress == medium::ProxyProgress::Waiting) return;
    if (progress == medium::ProxyProgress::Failed) {
        m_outbox.printToConsole(session, "Disconnecting.");
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
        return;
    }
    std::string surplus = connection.handshake->takeSurplus();
    if (surplus.empty()) return;
    connection.received.append(surplus.data(), surplus.size());
    processFrames(*this, session, connection);
}

void OscarCore::onReadable(Session& session, Connection& connection) {
    char buffer[8192];
    for (int round = 0; round < kReadRounds; ++round) {
        int count = recv(connection.socket, buffer, sizeof buffer, 0);
        if (count > 0) {
            connection.received.append(buffer, static_cast<size_t>(count));
            if (static_cast<size_t>(count) < sizeof buffer) break;
            continue;
        }
        int error = count < 0 ? WSAGetLastError() : 0;
        if (count < 0 && error == WSAEWOULDBLOCK) break;
        // What came before the close still counts.
        processFrames(*this, session, connection);
        if (!connection.closed) onConnectionLost(session, connection, error);
        return;
    }
    processFrames(*this, session, connection);
}

void OscarCore::onConnectionLost(Session& session, Connection& connection, int error) {
    bool ownsSession = connection.kind == KIND_BOS ||
                       (connection.kind == KIND_LOGIN && !findConnection(session, KIND_BOS));
    if (connection.received.holdsHeader()) {
        m_outbox.printToConsole(session, "Fatal error (couldn't receive packet, %d bytes gotten): %d\n",
                                static_cast<int>(connection.received.buffered() - kFlapHeaderSize), error);
        m_outbox.awayCleared(session);
        if (ownsSession) applyDropPolicy(session);
    } else if (connection.kind == KIND_BOS) {
        m_outbox.printToConsole(session, "Fatal error (couldn't receive flap): Error Code %d", error);
        m_outbox.printToConsole(session, "Disconnecting.");
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
    } else if (ownsSession) {
        m_outbox.printToConsole(session, "Fatal error: (invalid FLAP header during authentication): Error Code %d.",
                                error);
        m_outbox.printToConsole(session, "Disconnecting.");
        m_outbox.awayCleared(session);
        applyReconnectChoice(session);
    }
    connection.closed = 1;
}

}  // namespace oscar

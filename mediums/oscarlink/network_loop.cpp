// The network loop: takes sessions down and prepares their reconnects, makes
// the attempts, sends keep-alives and idle reports, then waits once on every
// session's sockets (the nearest timer as its timeout) and serves what
// became ready: connects, proxy replies, frames read, queued sends drained.
// It never blocks on a peer, and never waits with the lock held.
#include <string.h>

#include <algorithm>

#include "core.h"
#include "dispatch.h"
#include "handlers.h"
#include "proxy_connect.h"
#include "winbase.h"

namespace oscar {

namespace {

constexpr time_t kRequestLifetime = 60;
constexpr time_t kKeepAliveInterval = 60;
// A timer that stays due although its work was done (it cannot be done yet)
// is looked at again after this long rather than at once.
constexpr int kStillDueMs = 1000;

}  // namespace

// A socket of the last wait and whose it is. Sessions and connections are
// freed only by this thread, so the pointers outlive the unlocked wait.
struct OscarCore::Watched {
    Session* session;
    Connection* connection;
    // The socket's place in m_poll, as add() returned it; watch() rebuilds both lists, so it holds
    // for one cycle.
    size_t index;
};

// One pass takes the lock twice: first to do timed work and collect the sockets, then again to
// serve them. Timers that run out during the wait are handled at the start of the next pass.
void OscarCore::runCycle(int waitLimitMs) {
    std::vector<Watched> watched;
    int timeoutMs = -1;
    {
        Guard guard(*this);
        time_t current = now();
        // A request that is not done survives through its 60th second and goes at 61, since the
        // test is strictly greater.
        m_serviceRequests.remove_if([current](const ServiceRequest& request) {
            return request.done || current - request.queuedAt > kRequestLifetime;
        });
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            // The iterator moves on before takeDown, which may free the session and its place in
            // the list.
            Session* session = (it++)->get();
            if (session->dropNow || !hasLoginOrBos(*session)) takeDown(session);
        }
        time_t nearest = medium::kNoTimer;
        for (auto& owned : m_sessions) {
            Session& session = *owned;
            if (session.state == STATE_DOWN) continue;
            // A session whose attempt has just started goes on to its work below. One still
            // waiting adds its due time to the timer and has no other work.
            if (session.state == STATE_WAITING && !attemptReconnect(session)) {
                if (session.state == STATE_WAITING) nearest = std::min(nearest, session.reconnect.dueAt());
                continue;
            }
            sessionWork(session);
            nearest = std::min(nearest, nextTimer(session, now()));
        }
        // Collected after the sessions' work, so connections freed there are left out and one that
        // has just begun connecting is included.
        watch(watched);
        timeoutMs = medium::waitTimeoutMs(nearest, now(), waitLimitMs, kStillDueMs);
    }

    // The wait, without the lock: the GUI thread uses the lists meanwhile.
    int ready = m_poll.wait(timeoutMs);

    Guard guard(*this);
    if (ready < 0) {
        int error = WSAGetLastError();
        for (const Watched& entry : watched) {
            Session& session = *entry.session;
            // `watched` has one entry per socket, so a session with two sockets comes up twice;
            // one already marked to drop is not reported again.
            if (session.dropNow) continue;
            m_outbox.printToConsole(session, "Fatal error: select() %d", error);
            m_outbox.awayCleared(session);
            applyDropPolicy(session);
        }
        return;
    }
    if (ready == 0) return;
    m_poll.serveReady(watched, [&](const Watched& entry, bool readable, bool writable, bool failed) {
        handleReadiness(*entry.session, *entry.connection, readable, writable, failed);
    });
}

// Every socket of the sessions at work: a connecting one until its connect
// ends, a connected one for reading, and for writing while sends wait.
void OscarCore::watch(std::vector<Watched>& watched) {
    // The set is built anew each cycle, so closed sockets need no separate removal.
    m_poll.clear();
    for (auto& owned : m_sessions) {
        Session& session = *owned;
        if (session.state == STATE_DOWN || session.state == STATE_WAITING) continue;
        for (auto& connection : session.connections) {
            if (!connection->net.isOpen() || connection->closed) continue;
            bool connecting = !connection->connected;
            // A pending connect shows its success as writability, so reading is not watched yet.
            // Once connected, writing is watched just while data is queued; an idle socket is
            // nearly always writable and would end every wait at once.
            size_t index = m_poll.add(connection->net.handle(), !connecting, connecting || connection->net.wantsWrite());
            watched.push_back({&session, connection.get(), index});
        }
    }
}

void OscarCore::takeDown(Session* session) {
    session->state = STATE_DOWN;
    // A session that stays down can pass through here again in later cycles; this flag keeps the
    // announcements to one per drop. prepareReconnect clears it.
    if (!session->downAnnounced) {
        session->downAnnounced = 1;
        if (!session->destroy) {
            m_outbox.sessionDown(*session);
            for (medium::ImWindow& window : m_imWindows) window.flags = 0;
        }
        time_t current = now();
        for (SessionBuddy& buddy : session->buddies) {
            // Buddies already offline get no sign-off. Clearing `online` afterwards leaves the
            // list ready for the next sign-on.
            if (!buddy.online) continue;
            m_outbox.buddyEvent(*session, buddy, BUDDY_SIGNED_OFF);
            if (medium::isFound(m_imWindows.findImWindow(session->cid, buddy.displayName)))
                m_outbox.printToWindow(*session, buddy.displayName, "You have been disconnected. %s.",
                                       tvCtime(&current));
            buddy.online = 0;
        }
    }
    if (session->destroy) {
        // The session is gone after this call, so nothing below may touch it.
        freeSession(session);
        return;
    }
    while (!session->connections.empty()) freeConnection(*session, session->connections.front().get());
    // Old connections are freed first, so the new login connection is the session's sole one. This
    // stays the last step because prepareReconnect may free the session.
    if (!session->stayOffline) prepareReconnect(session);
}

// Readies a login connection and resets the session, but does not connect: attemptReconnect does
// that when the schedule says it is due. If no socket can be opened the session is freed.
void OscarCore::prepareReconnect(Session* session) {
    Connection& connection = newConnection(*session, KIND_LOGIN);
    if (!connection.net.open()) {
        m_outbox.printToConsole(*session, "Error creating socket.\n");
        freeSession(session);
        return;
    }
    if (session->reconnect.prepare(now())) {
        m_outbox.printToConsole(*session, "Reconnecting to %s as \"%s\".", session->serviceName(),
                                session->login.c_str());
        if (m_settings.prefs.getPrefInt(AUTO_RECONNECT))
            m_outbox.printToConsole(*session, "Will attempt 10 connections with 15 second intervals.");
    }
    // The first address is used, so the list must not be empty.
    connection.targetAddress = loginServerAddresses(*session).front();
    connection.targetPort = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
    // Left set, this flag would have the next cycle take the session down again and
    // attemptReconnect refuse to start.
    session->dropNow = 0;
    // Set in advance: if the session drops again, takeDown prepares another reconnect only when
    // something has cleared this in between.
    session->stayOffline = 1;
    // While waiting, watch() passes over the session, so its unconnected socket is not polled.
    session->state = STATE_WAITING;
    session->away = 0;
    session->idleReported = 0;
    session->lastActivity = now();
    session->downAnnounced = 0;
    // Below zero so that minute 0 counts as not yet reported, which matters when the idle
    // preference is 0.
    session->idleMinuteReported = -1;
    session->roster = RosterReading{};
}

// True when an attempt started: the session goes on to its work at once.
bool OscarCore::attemptReconnect(Session& session) {
    if (!session.reconnect.due(now())) return false;
    if (session.reconnect.exhausted()) {
        m_outbox.printToConsole(session, "Reached maximum reconnect attempts (%d) for session \"%s\", aborting.",
                                medium::ReconnectSchedule::kMaximumPreparations, session.login.c_str());
        session.reconnect.reset();
        // Leaving the waiting state ends the attempts, dropNow has the next cycle take the session
        // down, and stayOffline stops takeDown from preparing yet another reconnect.
        session.state = STATE_CONNECTING;
        session.dropNow = 1;
        session.stayOffline = 1;
        return false;
    }
    if (session.dropNow) return false;
    m_outbox.printToConsole(session, "Connecting to %s as \"%s\", attempt #%d.", session.serviceName(),
                            session.login.c_str(), session.reconnect.count());
    Connection* connection = findConnection(session, KIND_LOGIN);
    if (!connection) {
        session.state = STATE_CONNECTING;
        session.dropNow = 1;
        session.stayOffline = 1;
        return false;
    }
    // Zero means the connect has begun, not that it succeeded; the outcome arrives through
    // handleReadiness.
    if (startConnect(session, *connection) == 0) {
        session.state = STATE_CONNECTING;
        session.lastActivity = now();
        m_outbox.openConsole(session);
        return true;
    }
    m_outbox.printToConsole(session, "Failed to connect to %s.", session.serviceName());
    applyReconnectChoice(session);
    // The next try waits its 15 s like any other, on a socket that has not
    // failed a connect already.
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) session.reconnect.startFailed(now());
    connection->net.open();
    return false;
}

void OscarCore::reportIdle(Session& session) {
    if (session.isIcq) return;
    time_t inactive = now() - session.lastActivity;
    // The clock may have been set back since the last activity.
    if (inactive < 0) return;
    Connection* bos = findConnection(session, KIND_BOS);
    if (!bos || !bos->ready) return;
    // Whole minutes, each reported once in the first cycle of that minute.
    int64_t minutes = inactive / 60;
    // With a preference of 10, 605 idle seconds make minute 10, which is reported once; 659 is
    // still minute 10 and is skipped, and 660 is reported as minute 11.
    if (minutes < m_settings.prefs.getPrefInt(IDLE_TIME) || minutes <= session.idleMinuteReported) return;
    session.idleReported = 1;
    session.idleMinuteReported = minutes;
    // The server is given the idle time in seconds, not the whole minutes used for the test.
    setIdleTime(*this, session, *bos, static_cast<uint32_t>(inactive));
}

// Handlers just mark a connection closed. Freeing it here, before other work, means no handler
// higher in the call chain still holds a reference to it.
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
        // A stamp of 0 means no keep-alives for this connection. A stamp of 1000 sends at 1060 and
        // then becomes 1060.
        if (connection->keepAliveStamp == 0 || current - connection->keepAliveStamp < kKeepAliveInterval) continue;
        sendKeepAlive(session, *connection);
        connection->keepAliveStamp = current;
    }
    reportIdle(session);
}

// When the session's next keep-alive or idle report falls due.
time_t OscarCore::nextTimer(Session& session, time_t current) {
    time_t nearest = medium::kNoTimer;
    for (auto& connection : session.connections)
        if (connection->keepAliveStamp != 0) nearest = std::min(nearest, connection->keepAliveStamp + kKeepAliveInterval);
    Connection* bos = findConnection(session, KIND_BOS);
    if (!session.isIcq && bos && bos->ready) {
        // The next minute to report: with a preference of 10 and nothing reported it is 10, so 600
        // seconds after the last activity; once 10 is reported it is 11, so 660. A time already
        // past is raised to the present.
        int64_t minute = std::max<int64_t>(m_settings.prefs.getPrefInt(IDLE_TIME), session.idleMinuteReported + 1);
        nearest = std::min(nearest, std::max(current, session.lastActivity + static_cast<time_t>(minute * 60)));
    }
    return nearest;
}

// Tells whether losing this connection ends the session. A login connection counts until a BOS
// connection exists; after the redirect its end is expected.
bool OscarCore::ownsSession(Session& session, Connection& connection) {
    return connection.kind == KIND_BOS || (connection.kind == KIND_LOGIN && !findConnection(session, KIND_BOS));
}

void OscarCore::handleReadiness(Session& session, Connection& connection, bool readable, bool writable,
                                bool failed) {
    // The state may have changed since the sockets were collected, either during the unlocked wait
    // or by serving an earlier entry of the same pass.
    if (connection.closed || !connection.net.isOpen()) return;
    if (!connection.connected) {
        if (failed)
            onConnectFailed(session, connection);
        else if (writable)
            onConnectCompleted(session, connection);
        return;
    }
    if (writable) onWritable(session, connection);
    // Checked after the write, because a failed flush marks the connection lost and its input is
    // then not read.
    if (!readable || connection.closed || connection.lost) return;
    // While the proxy owes an answer, incoming bytes belong to its handshake and must not reach
    // the frame parser.
    int32_t step = connection.proxyStep();
    if (step == medium::PROXY_STEP_AWAIT_REPLY || step == medium::PROXY_STEP_AWAIT_CONNECT)
        onProxyReadable(session, connection);
    else
        onReadable(session, connection);
}

void OscarCore::onConnectCompleted(Session& session, Connection& connection) {
    if (connection.kind == KIND_LOGIN && session.state == STATE_CONNECTING) session.state = STATE_LOGIN_UP;
    // Set before any proxy handshake, since this is what makes watch() wait for reading and so
    // lets the proxy's reply in.
    connection.connected = 1;
    sockaddr_in local{};
    int length = sizeof local;
    if (getsockname(connection.net.handle(), reinterpret_cast<sockaddr*>(&local), &length) == 0)
        connection.localAddress = ntohl(local.sin_addr.s_addr);
    // Without a handshake the connection goes straight to the server and nothing more is needed
    // here.
    if (!connection.handshake) return;
    medium::SocketChannel channel(connection.net.handle());
    bool sent = connection.handshake->onConnected(
        channel, [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    if (sent) return;
    m_outbox.printToConsole(session, "Connection to %s failed.", session.serviceName());
    m_outbox.awayCleared(session);
    applyDropPolicy(session);
}

void OscarCore::onConnectFailed(Session& session, Connection& connection) {
    connection.lost = 1;
    if (ownsSession(session, connection)) {
        m_outbox.printToConsole(session, "Connection to %s failed.", session.serviceName());
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
    } else {
        // A connection that does not carry the session is closed alone, and the session goes on.
        connection.closed = 1;
    }
}

void OscarCore::onWritable(Session& session, Connection& connection) {
    if (connection.net.flush()) return;
    connection.lost = 1;
    m_outbox.printToConsole(session, "Fatal error while sending packet (%d). Connection closing.",
                            connection.net.lastError());
    applyDropPolicy(session);
}

void OscarCore::onProxyReadable(Session& session, Connection& connection) {
    medium::SocketChannel channel(connection.net.handle());
    medium::ProxyProgress progress = connection.handshake->onReadable(
        channel, [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    if (progress == medium::ProxyProgress::Waiting) return;
    if (progress == medium::ProxyProgress::Failed) {
        connection.lost = 1;
        m_outbox.printToConsole(session, "Disconnecting.");
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
        return;
    }
    // The server's first bytes may have arrived together with the proxy's last reply. They are
    // already off the socket, so polling would not announce them again and they are processed now.
    std::string surplus = connection.handshake->takeSurplus();
    if (surplus.empty()) return;
    connection.received.append(surplus.data(), surplus.size());
    processFrames(*this, session, connection);
}

void OscarCore::onReadable(Session& session, Connection& connection) {
    std::string bytes;
    medium::ReceiveResult result = connection.net.receiveCycle(bytes);
    connection.received.append(bytes.data(), bytes.size());
    // What came before a close still counts.
    processFrames(*this, session, connection);
    if (result != medium::ReceiveResult::Closed && result != medium::ReceiveResult::Failed) return;
    // Handling the frames may have closed the connection, as a login reply with a redirect does;
    // the peer's close is then no loss to report.
    if (connection.closed) return;
    connection.lost = 1;
    onConnectionLost(session, connection, result == medium::ReceiveResult::Failed ? connection.net.lastError() : 0);
}

void OscarCore::onConnectionLost(Session& session, Connection& connection, int error) {
    bool owns = ownsSession(session, connection);
    // A buffered header means the peer went away in the middle of a frame. The count shown leaves
    // out FLAP's 6 header bytes, so 20 buffered bytes are reported as 14.
    if (connection.received.holdsHeader()) {
        m_outbox.printToConsole(session, "Fatal error (couldn't receive packet, %d bytes gotten): %d\n",
                                static_cast<int>(connection.received.buffered() - kFlapHeaderSize), error);
        m_outbox.awayCleared(session);
        if (owns) applyDropPolicy(session);
    } else if (connection.kind == KIND_BOS) {
        m_outbox.printToConsole(session, "Fatal error (couldn't receive flap): Error Code %d", error);
        m_outbox.printToConsole(session, "Disconnecting.");
        m_outbox.awayCleared(session);
        applyDropPolicy(session);
    } else if (owns) {
        m_outbox.printToConsole(session, "Fatal error: (invalid FLAP header during authentication): Error Code %d.",
                                error);
        m_outbox.printToConsole(session, "Disconnecting.");
        m_outbox.awayCleared(session);
        applyReconnectChoice(session);
    }
    // Reached on every path, so sessionWork or takeDown frees the connection. One that does not
    // own the session and has no partial frame ends without a message.
    connection.closed = 1;
}

}  // namespace oscar

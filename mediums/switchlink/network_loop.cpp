// The network loop: takes sessions down and prepares their reconnects, makes
// the attempts and the idle mark, then waits once on every session's and
// switchboard's socket (the nearest timer as its timeout) and serves what
// became ready: connects, proxy replies, lines read, queued sends drained.
// It never blocks on a peer, and never waits with the lock held.
#include <algorithm>

#include "core.h"
#include "dispatch.h"
#include "proxy_connect.h"
#include "winbase.h"

namespace msn {

namespace {

// Said both when a switchboard's connect fails and when its proxy handshake does, so the user sees
// one message for either.
constexpr const char* kSwitchboardFailed =
    "Connection to switchboard failed.  This may or may not effect a conversation you recently attempted to start.";

// A null board stands for the session's own link. The handlers below pass the pair around and come
// here for the link, so one set of them serves both kinds of connection.
ServerLink& linkOf(MsnSession& session, Switchboard* board) { return board ? board->link : session.link; }

}  // namespace

// A socket of the last wait and whose it is. Sessions and switchboards are
// freed only by this thread, so the pointers outlive the unlocked wait.
struct MsnCore::Watched {
    MsnSession* session;
    Switchboard* board;  // null for the session's own link
    // The link's generation when the wait began. If the link's own number differs afterwards, the
    // socket was replaced and what the wait reported no longer concerns it.
    uint32_t generation;
    size_t index;
};

// One pass of the loop. The handlers leave dropNow and closed as marks, and the freeing is done
// here at the start of the next pass, so a handler can still read its session and board after a
// call that ended the connection.
void MsnCore::runCycle(int waitLimitMs) {
    std::vector<Watched> watched;
    time_t nearest = medium::kNoTimer;
    {
        Guard guard(*this);
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            // The iterator moves on before takeDown, which may free this session and remove the
            // very element the iterator stood on.
            MsnSession* session = (it++)->get();
            if (session->dropNow) takeDown(session);
        }
        for (auto& session : m_sessions)
            for (auto it = session->switchboards.begin(); it != session->switchboards.end();) {
                Switchboard* board = (it++)->get();
                if (board->closed) freeSwitchboard(*session, board);
            }
        for (auto& owned : m_sessions) {
            MsnSession& session = *owned;
            if (session.state == STATE_DOWN) continue;
            // The state is read again because a refused attempt may have left STATE_WAITING, as
            // when the attempts are used up. The due time of a round that is over must not shorten
            // the wait.
            if (session.state == STATE_WAITING && !attemptReconnect(session) && session.state == STATE_WAITING)
                nearest = std::min(nearest, session.reconnect.dueAt());
            // The mark comes before the timer is asked for: a deadline that has passed turns into
            // the idle flag, and nextTimer then reports none. The other way round, a past deadline
            // would make the wait return at once.
            markIdle(session);
            nearest = std::min(nearest, nextTimer(session));
        }
        // Comes last under this lock, so that connects just started by attemptReconnect are waited
        // on in this same pass.
        watch(watched);
    }
    // Reckoned once the routes queued above went out, so a clock that moved
    // meanwhile (a test's, once it saw them) counts.
    int timeoutMs = medium::waitTimeoutMs(nearest, now(), waitLimitMs, 0, medium::kLongestWaitMs);

    // The wait, without the lock: the GUI thread uses the lists meanwhile.
    int ready = m_poll.wait(timeoutMs);

    // The GUI thread may have changed sessions during the wait, so generations and drop marks are
    // checked again below before a link is touched.
    Guard guard(*this);
    if (ready < 0) {
        // Fetched before anything else, since a later socket call could overwrite the thread's
        // last error.
        int error = WSAGetLastError();
        for (const Watched& entry : watched) {
            MsnSession& session = *entry.session;
            // Switchboard entries are passed over because the session's own entry speaks for it. A
            // session watched with three switchboards has four entries but gets one message and
            // one drop.
            if (session.dropNow || entry.board) continue;
            m_outbox.printToConsole(session, "Fatal Error: select(), %d", error);
            m_outbox.awayCleared(session);
            applyDropPolicy(session);
        }
        return;
    }
    // Serving one entry can change another link. If a link was watched at generation 4 and stands
    // at 5 by now, its entry is skipped, as the readiness belonged to the old socket.
    m_poll.serveReady(watched, [&](const Watched& entry, bool readable, bool writable, bool failed) {
        if (linkOf(*entry.session, entry.board).generation == entry.generation)
            handleReadiness(*entry.session, entry.board, readable, writable, failed);
    });
}

// Every link at work: a connecting one until its connect ends, a connected
// one for reading, and for writing while sends wait.
void MsnCore::watch(std::vector<Watched>& watched) {
    m_poll.clear();
    auto add = [&](MsnSession& session, Switchboard* board) {
        ServerLink& link = linkOf(session, board);
        if (!link.net.isOpen()) return;
        bool connecting = !link.connected;
        // A pending connect reports its success as writability. A connected socket is writable
        // nearly all the time, so asking for that with nothing queued would end each wait
        // immediately and spin the loop.
        size_t index = m_poll.add(link.net.handle(), !connecting, connecting || link.net.wantsWrite());
        watched.push_back({&session, board, link.generation, index});
    };
    for (auto& owned : m_sessions) {
        MsnSession& session = *owned;
        // A waiting session already holds an open socket from prepareReconnect, but no connect is
        // under way on it, so there is nothing to wait for.
        if (session.state == STATE_DOWN || session.state == STATE_WAITING || session.dropNow) continue;
        add(session, nullptr);
        for (auto& board : session.switchboards)
            if (!board->closed) add(session, board.get());
    }
}

// Ends in one of three ways: the session is freed, stays parked as down, or goes on to wait for a
// reconnect. After the call the pointer may be dead, so the caller must not use it.
void MsnCore::takeDown(MsnSession* session) {
    session->state = STATE_DOWN;
    if (session->destroy) {
        freeSession(session);
        return;
    }
    // A parked session keeps dropNow set and comes through here on later passes too. This flag
    // keeps the announcement and the clean-up to one per drop; prepareReconnect clears it for the
    // next.
    if (!session->downAnnounced) {
        session->downAnnounced = 1;
        m_outbox.sessionDown(*session);
        time_t current = now();
        // Has to run before the lists are cleared below, as the forward list tells which buddies
        // were shown online. Entries already offline get no second sign-off.
        for (ListEntry& entry : session->forwardList) {
            KnownBuddy* buddy = m_knownBuddies.find(entry.name);
            if (entry.state == LIST_OFFLINE || !buddy) continue;
            m_outbox.buddyEvent(*session, *buddy, BUDDY_SIGNED_OFF);
            buddy->online = buddy->away = buddy->idle = 0;
            entry.state = LIST_OFFLINE;
            if (ConversationWindow* window = m_windows.findByBuddy(session->cid, entry.name))
                m_outbox.printToWindow(*session, window->windowId, "You have been disconnected. %s", tvCtime(&current));
        }
        releaseSwitchboards(*session);
        session->allowList.clear();
        session->blockList.clear();
        session->forwardList.clear();
        session->reverseList.clear();
        session->link.net.close();
    }
    // A session left offline stays parked until the user reconnects it or
    // closes its console; it costs nothing meanwhile.
    if (!session->stayOffline) prepareReconnect(session);
}

// Moves the session to STATE_WAITING, where runCycle offers it to attemptReconnect until its time
// comes. Target and stage are reset when a round begins; later tries in the round keep the ones
// they had.
void MsnCore::prepareReconnect(MsnSession* session) {
    if (session->reconnect.prepare(now())) {
        m_outbox.printToConsole(*session, "Reconnecting to MSN as \"%s\".", session->login.c_str());
        if (m_settings.prefs.getPrefInt(AUTO_RECONNECT))
            m_outbox.printToConsole(*session, "Will attempt 10 connections with 15 second intervals.");
        // A new round starts at the dispatch server, with the version
        // negotiation it expects.
        session->link.targetAddress = dispatchServerAddresses(*session).front();
        session->link.targetPort = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
        session->stage = STAGE_DISPATCH;
    }
    // With dropNow still set, the next pass would take the session down again and attemptReconnect
    // would refuse to start.
    session->dropNow = 0;
    // From here on a drop parks the session, unless stayOffline is cleared before takeDown looks
    // at it.
    session->stayOffline = 1;
    session->state = STATE_WAITING;
    session->away = 0;
    session->idle = 0;
    session->lastStart = now();
    session->downAnnounced = 0;
    // The privacy setting has to be learned anew at the next sign-on. Until then reverse-list
    // users are collected again, so leftovers from the old connection are discarded with it.
    session->askKnown = 0;
    session->undecidedReverseUsers.clear();
    // The coming attempt needs an open socket. On failure the session is freed, which is why
    // nothing may follow this block.
    if (!session->link.net.open()) {
        m_outbox.printToConsole(*session, "Fatal Error: Couldn't create socket!");
        freeSession(session);
    }
}

// True when an attempt started.
bool MsnCore::attemptReconnect(MsnSession& session) {
    if (!session.reconnect.due(now())) return false;
    if (session.reconnect.exhausted()) {
        m_outbox.printToConsole(session, "Reached maximum reconnect attempts (%d) for session \"%s\", aborting.",
                                medium::ReconnectSchedule::kMaximumPreparations, session.login.c_str());
        // Leaving STATE_WAITING with both flags set makes the next pass announce the session as
        // down and park it, where otherwise takeDown would prepare yet another round.
        session.reconnect.reset();
        session.state = STATE_CONNECTING;
        session.dropNow = 1;
        session.stayOffline = 1;
        return false;
    }
    if (session.dropNow) return false;
    m_outbox.printToConsole(session, "Connecting to MSN as \"%s\", attempt #%d.", session.login.c_str(),
                            session.reconnect.count());
    // Zero means the connect is under way, not that it succeeded. The outcome arrives later
    // through handleReadiness.
    int error = startConnect(session, session.link);
    if (error == 0) {
        session.state = STATE_CONNECTING;
        m_outbox.openConsole(session);
        return true;
    }
    m_outbox.printToConsole(session, "Failed to connect to MSN (%d).", error);
    if (m_settings.prefs.getPrefInt(AUTO_RECONNECT)) {
        // The next try waits its 15 s like any other, on a fresh socket.
        session.reconnect.startFailed(now());
        session.link.net.open();
    } else {
        endForGood(session);
    }
    return false;
}

void MsnCore::markIdle(MsnSession& session) {
    // Reaching the limit exactly counts as idle, which matches the moment nextTimer returns. With
    // activity at 1000 and a limit of 600, 1599 is too early and 1600 sets the mark.
    if (session.idle || session.away || now() - session.lastActivity < kIdleSeconds) return;
    m_outbox.printToConsole(session, "You have been marked as being idle.");
    // A session that is not connected is marked locally, without telling a server.
    if (session.state == STATE_CONNECTED) sendCommand(session, session.link, "CHG", "IDL");
    session.idle = 1;
}

time_t MsnCore::nextTimer(MsnSession& session) {
    if (session.idle || session.away) return medium::kNoTimer;
    return session.lastActivity + kIdleSeconds;
}

void MsnCore::handleReadiness(MsnSession& session, Switchboard* board, bool readable, bool writable, bool failed) {
    // An entry served earlier in the same pass may have ended this link; its object still exists,
    // but it must not be served.
    if (board ? board->closed != 0 : session.dropNow != 0) return;
    ServerLink& link = linkOf(session, board);
    if (!link.net.isOpen()) return;
    if (!link.connected) {
        // Failure is looked at first, so a socket reported both failed and writable is not taken
        // for connected. Once a link is up, failures show through flush and receive instead.
        if (failed)
            onConnectFailed(session, board);
        else if (writable)
            onConnected(session, board);
        return;
    }
    if (writable && !link.net.flush()) {
        onLinkFailed(session, board, nullptr);
        return;
    }
    if (!readable) return;
    // Until the proxy has finished, incoming bytes are its replies and would make no sense to the
    // line reader.
    if (link.inHandshake())
        onProxyReadable(session, board);
    else
        onReadable(session, board);
}

void MsnCore::onConnected(MsnSession& session, Switchboard* board) {
    ServerLink& link = linkOf(session, board);
    // Also changes what watch asks for: from now on the socket is waited on for reading.
    link.connected = 1;
    if (!board) session.state = STATE_CONNECTED;
    if (!link.handshake) {
        sendLogin(session, board);
        return;
    }
    medium::SocketChannel channel(link.net.handle());
    // True means the handshake has begun, and the login has to wait until onProxyReadable sees it
    // finish.
    if (link.handshake->onConnected(
            channel, [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); }))
        return;
    onConnectFailed(session, board);
}

// A failed switchboard costs that switchboard alone, while a failed session link puts the whole
// session through the drop policy.
void MsnCore::onConnectFailed(MsnSession& session, Switchboard* board) {
    if (board) {
        m_outbox.printToConsole(session, "%s", kSwitchboardFailed);
        closeSwitchboard(session, *board);
        return;
    }
    m_outbox.printToConsole(session, "Connection to MSN failed.");
    m_outbox.awayCleared(session);
    applyDropPolicy(session);
}

// A link that failed once it was up; `line` is what the console says, or
// null for the generic failure.
void MsnCore::onLinkFailed(MsnSession& session, Switchboard* board, const char* line) {
    if (board) {
        m_outbox.printToConsole(session, "%s", line ? line : "Lost connection to switchboard.");
        closeSwitchboard(session, *board);
        return;
    }
    m_outbox.printToConsole(session, "%s", line ? line : "Connection to MSN failed.");
    m_outbox.awayCleared(session);
    applyDropPolicy(session);
}

// The first command depends on the link's role. A switchboard gets USR if the user called it, or
// ANS with the session id if invited. The dispatch server gets VER, after which onVer and onInf
// carry on; the notification server gets USR straight away.
void MsnCore::sendLogin(MsnSession& session, Switchboard* board) {
    if (board) {
        if (board->called)
            sendCommand(session, board->link, "USR", session.login + " " + board->cookie);
        else
            sendCommand(session, board->link, "ANS",
                        session.login + " " + board->cookie + " " + board->sessionId);
    } else if (session.stage == STAGE_DISPATCH) {
        sendCommand(session, session.link, "VER", "MSNP2");
    } else {
        sendCommand(session, session.link, "USR", "MD5 I " + session.login);
    }
}

void MsnCore::onProxyReadable(MsnSession& session, Switchboard* board) {
    ServerLink& link = linkOf(session, board);
    medium::SocketChannel channel(link.net.handle());
    medium::ProxyProgress progress = link.handshake->onReadable(
        channel, [&](const std::string& line) { m_outbox.printToConsole(session, "%s", line.c_str()); });
    if (progress == medium::ProxyProgress::Waiting) return;
    if (progress == medium::ProxyProgress::Failed) {
        onLinkFailed(session, board, board ? kSwitchboardFailed : "Disconnecting.");
        return;
    }
    sendLogin(session, board);
    // The proxy's last reply may arrive together with the server's first bytes. Those have left
    // the socket and will not make it readable again, so they are handed to the reader and
    // dispatched now.
    std::string surplus = link.handshake->takeSurplus();
    if (surplus.empty()) return;
    link.reader.append(surplus);
    frameAndDispatch(session, board);
}

void MsnCore::onReadable(MsnSession& session, Switchboard* board) {
    ServerLink& link = linkOf(session, board);
    uint32_t generation = link.generation;
    std::string bytes;
    medium::ReceiveResult result = link.net.receiveCycle(bytes);
    link.reader.append(bytes);
    // What came before a close still counts.
    frameAndDispatch(session, board);
    if (result != medium::ReceiveResult::Closed && result != medium::ReceiveResult::Failed) return;
    // A redirect followed by a close is normal: the XFR line has replaced the link by now, and the
    // old socket's end must not be charged to the new one.
    if (link.generation != generation || (board ? board->closed != 0 : session.dropNow != 0)) return;
    if (board) {
        onLinkFailed(session, board, nullptr);
        return;
    }
    // An orderly close prints "Err 0:0"; a failure prints the socket error and -1, such as "Err
    // 10054:-1" for a reset connection.
    bool closed = result == medium::ReceiveResult::Closed;
    m_outbox.printToConsole(session, "Lost connection to server.  Err %d:%d", closed ? 0 : link.net.lastError(),
                            closed ? 0 : -1);
    m_outbox.awayCleared(session);
    applyDropPolicy(session);
}

void MsnCore::frameAndDispatch(MsnSession& session, Switchboard* board) {
    ServerLink& link = linkOf(session, board);
    uint32_t generation = link.generation;
    ProtocolLine line;
    for (;;) {
        LineResult result = link.reader.next(line);
        // An incomplete line stays in the reader until more bytes are appended.
        if (result == LineResult::NeedMore) return;
        if (result == LineResult::Malformed) {
            std::string fault = "Closing the connection: the server sent " + link.reader.fault() + ".";
            onLinkFailed(session, board, fault.c_str());
            return;
        }
        dispatchLine(*this, session, board, line);
        // A redirect replaced the link, or the connection is being ended.
        if (link.generation != generation || (board ? board->closed != 0 : session.dropNow != 0)) return;
    }
}

}  // namespace msn

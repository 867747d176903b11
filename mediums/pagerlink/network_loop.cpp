// The network loop: takes sessions down and prepares their reconnects, makes
// the attempts, the idle mark and the keep-alives, then waits once on every
// session's pager connection and HTTP exchanges (the nearest timer as its
// timeout) and serves what became ready. It never blocks on a peer, and
// never waits with the lock held.
#include <stdio.h>

#include <algorithm>

#include "handlers.h"
#include "wire/bodies.h"
#include "core.h"
#include "winbase.h"

namespace yahoo {

namespace {

// The debug file of packets of the newer protocol version stops growing here.
constexpr long kDumpLimit = 1024 * 1024;
constexpr const char* kDumpPath = "c:\\yahoo.v2";

}  // namespace

// A socket of the last wait and whose it is. Sessions and exchanges are
// freed only by this thread, so the pointers outlive the unlocked wait.
struct PagerCore::Watched {
    PagerSession* session;
    HttpExchange* exchange;  // null for the pager connection
    // Tells whether the pager connection is still the one that was waited on; exchanges carry 0
    // and are not checked by it.
    uint32_t generation;
    size_t index;
};

// One round: sweep finished exchanges, take sessions down, do what the timers ask, build the poll
// set, wait, serve. The steps before the wait run under one guard and the serving under another,
// so the state may have changed in between.
void PagerCore::runCycle(int waitLimitMs) {
    std::vector<Watched> watched;
    time_t nearest = medium::kNoTimer;
    {
        Guard guard(*this);
        for (auto& session : m_sessions) {
            // Finished exchanges are swept here rather than in failExchange or finishExchange,
            // whose callers may still hold references to them. The emptied sign-on slot is also
            // what lets attemptReconnect run again.
            if (session->signOn && session->signOn->done) session->signOn.reset();
            session->edits.remove_if([](const std::unique_ptr<HttpExchange>& edit) { return edit->done; });
        }
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            // The iterator moves on first, since takeDown can free the session and with it the
            // list element.
            PagerSession* session = (it++)->get();
            if (session->down) takeDown(session);
        }
        for (auto& owned : m_sessions) {
            PagerSession& session = *owned;
            checkExchangeDeadlines(session);
            if (session.state != STATE_DOWN && !session.down) {
                if (session.state == STATE_WAITING && !session.signOn) attemptReconnect(session);
                markIdle(session);
                if (session.state == STATE_ONLINE && now() - session.keepAliveTime > kKeepAliveSeconds) {
                    sendPagerPacket(session, SERVICE_KEEP_ALIVE, "");
                    session.keepAliveTime = now();
                }
            }
            nearest = std::min(nearest, nextTimer(session));
        }
        // Comes last under this guard, so that connects started just above are in the set.
        watch(watched);
    }
    // Reckoned once the routes queued above went out, so a clock that moved
    // meanwhile (a test's, once it saw them) counts: a timer due by then is
    // served at once (every timer's work moves it on, so none stays due),
    // and one that jumps later is seen within a second.
    int timeoutMs = medium::waitTimeoutMs(nearest, now(), waitLimitMs, 0, medium::kLongestWaitMs);

    // The wait, without the lock: the GUI thread uses the lists meanwhile.
    int ready = m_poll.wait(timeoutMs);

    Guard guard(*this);
    if (ready < 0) {
        int error = WSAGetLastError();
        for (const Watched& entry : watched) {
            PagerSession& session = *entry.session;
            // An error of the wait costs the pager connections; the exchanges are left to their
            // deadlines.
            if (session.down || entry.exchange) continue;
            m_outbox.printToConsole(session, "Fatal error: select() %d", error);
            m_outbox.awayCleared(session);
            applyDropPolicy(session);
        }
        return;
    }
    m_poll.serveReady(watched, [&](const Watched& entry, bool readable, bool writable, bool failed) {
        if (entry.exchange) {
            handleExchange(*entry.session, *entry.exchange, readable, writable, failed);
        } else if (entry.session->generation == entry.generation) {
            // A different generation means the connection was closed or replaced after it was
            // watched, and the readiness belongs to the old socket. An exchange needs no such test
            // here, as handleExchange looks at its done mark and socket itself.
            handlePager(*entry.session, readable, writable, failed);
        }
    });
}

// Every connection at work: a pager connection while it connects or is
// online (for writing while packets wait), and every exchange.
void PagerCore::watch(std::vector<Watched>& watched) {
    m_poll.clear();
    for (auto& owned : m_sessions) {
        PagerSession& session = *owned;
        auto watchExchange = [&](HttpExchange* exchange) {
            if (!exchange || exchange->done || !exchange->net.isOpen()) return;
            // A finished connect shows as a writable socket. Once connected, writing is watched
            // only while bytes are queued: an idle socket is nearly always writable, and the wait
            // would return at once, round after round.
            bool connecting = !exchange->connected;
            size_t index =
                m_poll.add(exchange->net.handle(), !connecting, connecting || exchange->net.wantsWrite());
            watched.push_back({&session, exchange, 0, index});
        };
        watchExchange(session.signOn.get());
        for (auto& edit : session.edits) watchExchange(edit.get());
        // The exchanges above are watched even for a session that is down, so its edits can still
        // finish.
        if (session.down || !session.net.isOpen()) continue;
        if (session.state == STATE_CONNECTING) {
            watched.push_back({&session, nullptr, session.generation, m_poll.add(session.net.handle(), false, true)});
        } else if (session.state == STATE_ONLINE) {
            watched.push_back({&session, nullptr, session.generation,
                               m_poll.add(session.net.handle(), true, session.net.wantsWrite())});
        }
    }
}

// Gives the earliest moment at which runCycle has something to do for this session. The cases
// mirror the tests made there and must be changed together with them, or the loop sleeps past a
// timer or wakes for nothing.
time_t PagerCore::nextTimer(PagerSession& session) {
    time_t nearest = medium::kNoTimer;
    if (session.signOn && !session.signOn->done) nearest = std::min(nearest, session.signOn->deadline);
    for (auto& edit : session.edits)
        if (!edit->done) nearest = std::min(nearest, edit->deadline);
    if (session.state == STATE_DOWN || session.down) return nearest;
    if (session.state == STATE_WAITING && !session.signOn) nearest = std::min(nearest, session.reconnect.dueAt());
    // The preference is in minutes: with 10, the mark is due 600 seconds after the last activity,
    // the first second in which markIdle no longer returns early.
    if (!session.idle && !session.away)
        nearest = std::min(nearest, session.activityTime + m_settings.prefs.getPrefInt(IDLE_TIME) * 60);
    // The keep-alive goes out when more than kKeepAliveSeconds have passed, hence the added
    // second. Without it the timer would be due a second early, and the loop would keep waking
    // through that second without sending.
    if (session.state == STATE_ONLINE) nearest = std::min(nearest, session.keepAliveTime + kKeepAliveSeconds + 1);
    return nearest;
}

// ---- Tear-down and reconnects -----------------------------------------------

void PagerCore::takeDown(PagerSession* session) {
    session->state = STATE_DOWN;
    session->signOn.reset();
    // A removed session signs its buddies off in the list, without a disconnect line in their
    // windows, and is then freed; the pointer must not be used after that.
    if (session->remove) {
        for (SessionBuddy& buddy : session->buddies) {
            if (!buddy.online) continue;
            m_outbox.buddyEvent(*session, buddy, BUDDY_SIGNED_OFF);
            buddy.online = buddy.away = buddy.idle = 0;
        }
        freeSession(session);
        return;
    }
    // A session on hold keeps its down mark, so it comes through here in each round. This flag
    // keeps the announcement to one; prepareReconnect clears it, so the next loss is announced
    // again.
    if (!session->downAnnounced) {
        session->downAnnounced = 1;
        m_outbox.sessionDown(*session);
        std::string when = timeText(now());
        Locked locked = held();
        for (SessionBuddy& buddy : session->buddies) {
            if (!buddy.online) continue;
            m_outbox.buddyEvent(*session, buddy, BUDDY_SIGNED_OFF);
            if (medium::ImWindow* window = findImWindow(locked, session->cid, buddy.id))
                m_outbox.printToWindow(session->cid, window->name, "You have been disconnected. %s.", when.c_str());
            // With the flags cleared, applyStatus reports the buddies as signed on again after a
            // reconnect.
            buddy.online = buddy.away = buddy.idle = 0;
        }
    }
    session->net.close();
    // Half a packet left from the old connection would otherwise be read as the start of the next
    // one's stream. The new generation then voids readiness noted for the old socket.
    session->reader.clear();
    ++session->generation;
    // A session held down stays parked until the user reconnects it or
    // closes its console; it costs nothing meanwhile.
    if (!session->hold) prepareReconnect(*session);
}

void PagerCore::prepareReconnect(PagerSession& session) {
    if (session.reconnect.prepare(now())) {
        m_outbox.printToConsole(session, "Reconnecting to Yahoo as \"%s\".", session.screenName.c_str());
        if (m_settings.prefs.getPrefInt(AUTO_RECONNECT))
            m_outbox.printToConsole(session, "Will attempt 10 connections with 15 second intervals.");
        std::string server = m_settings.prefs.getPrefString(SERVER);
        // The lookup only decides where to begin: when it finds addresses the next connect starts
        // at the first, otherwise the session keeps its index.
        if (medium::resolveIpv4(server).empty())
            m_outbox.printToConsole(session, "Failure resolving \"%s\"!  Attempting to connect to a known server...",
                                    server.c_str());
        else
            session.addressIndex = 0;
    }
    session.down = 0;
    session.hold = 1;
    session.state = STATE_WAITING;
    // The session comes back neither away nor idle, with its activity time set to now. markIdle
    // also runs while it waits, so an old time could mark it idle in the same round.
    session.away = 0;
    session.idle = 0;
    session.attemptTime = session.activityTime = now();
    session.downAnnounced = 0;
    session.reconnecting = 1;
}

void PagerCore::attemptReconnect(PagerSession& session) {
    if (!session.reconnect.due(now())) return;
    if (session.reconnect.exhausted()) {
        m_outbox.printToConsole(session, "Reached maximum reconnect attempts (%d) for session \"%s\", aborting.",
                                medium::ReconnectSchedule::kMaximumPreparations, session.screenName.c_str());
        holdDown(session);
        return;
    }
    m_outbox.printToConsole(session, "Connecting to Yahoo as \"%s\", attempt #%d.", session.screenName.c_str(),
                            session.reconnect.count());
    // With cookieN at hand the login is skipped and the attempt starts at the configuration. If
    // the web requests succeed, both ways lead to connectPager through onConfigAnswer.
    if (!session.cookieN) {
        m_outbox.printToConsole(session, "Fetching cookies...");
        startLogin(session);
    } else {
        m_outbox.printToConsole(session, "Loading config...");
        startConfig(session);
    }
}

void PagerCore::markIdle(PagerSession& session) {
    if (session.idle || session.away) return;
    if (now() - session.activityTime < m_settings.prefs.getPrefInt(IDLE_TIME) * 60) return;
    session.idle = 1;
    sendAwayStatus(session, AWAY_IDLE, "");
    m_outbox.printToConsole(session, "You have been marked as idle.");
}

// The pager connect, once the login and configuration came through: the
// server's addresses from the session's index on.
void PagerCore::connectPager(PagerSession& session, bool reconnecting) {
    std::string server = m_settings.prefs.getPrefString(SERVER);
    std::vector<uint32_t> addresses = medium::resolveIpv4(server);
    uint16_t port = static_cast<uint16_t>(atoi(m_settings.prefs.getPrefString(PORT).c_str()));
    // The index is kept between attempts, and handlePager can have moved it past the last address:
    // index 2 with two addresses goes back to 0. With an empty list the loop below is not entered
    // and the failure lines follow.
    if (session.addressIndex < 0 || static_cast<size_t>(session.addressIndex) >= addresses.size())
        session.addressIndex = 0;
    for (; static_cast<size_t>(session.addressIndex) < addresses.size(); ++session.addressIndex) {
        if (!session.net.open()) break;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(addresses[session.addressIndex]);
        // WSAEWOULDBLOCK counts as started, and handlePager learns the outcome in a later round.
        // Another error closes the socket, and the next address is tried.
        if (connect(session.net.handle(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0 &&
            WSAGetLastError() != WSAEWOULDBLOCK) {
            session.net.close();
            continue;
        }
        session.serverAddress = addresses[session.addressIndex];
        session.serverPort = port;
        session.state = STATE_CONNECTING;
        session.reader.clear();
        ++session.generation;
        // Both clocks start afresh, so times from before the connect set off neither the idle mark
        // nor a keep-alive.
        session.activityTime = session.keepAliveTime = now();
        if (reconnecting) m_outbox.openConsole(session);
        wakeLoop();
        return;
    }
    m_outbox.printToConsole(session, "Fatal Error: Failed to look up server (%s).", server.c_str());
    m_outbox.printToConsole(session, "Error while connecting.  Disconnecting.");
    session.addressIndex = 0;
    holdDown(session);
}

// ---- The pager connection ---------------------------------------------------

void PagerCore::handlePager(PagerSession& session, bool readable, bool writable, bool failed) {
    if (session.down || !session.net.isOpen()) return;
    if (session.state == STATE_CONNECTING) {
        if (failed) {
            m_outbox.printToConsole(session, "Connection to Yahoo failed.");
            m_outbox.awayCleared(session);
            // The next attempt starts at the following address; connectPager wraps the index at
            // the end of the list.
            ++session.addressIndex;
            applyDropPolicy(session);
        } else if (writable) {
            session.state = STATE_ONLINE;
            session.reconnect.signedOn(now());
            sendLogon(session);
            m_outbox.printToConsole(session, "You have successfully connected to Yahoo! Messenger.");
        }
        return;
    }
    if (writable && !session.net.flush()) {
        dropSession(session, "Lost connection to Yahoo! Messenger.");
        return;
    }
    if (readable) onPagerReadable(session);
}

void PagerCore::onPagerReadable(PagerSession& session) {
    // Remembered so that the loop can tell whether handling a packet dropped or replaced this
    // connection. The close noted in result must then not be charged to its successor.
    uint32_t generation = session.generation;
    std::string bytes;
    medium::ReceiveResult result = session.net.receiveCycle(bytes);
    session.reader.append(bytes);
    // What came before a close still counts.
    ReceivedPacket packet;
    for (;;) {
        FrameResult framed = session.reader.next(packet);
        // One receive can bring several packets: two and a half give two dispatches, and the half
        // stays in the reader for the next receive.
        if (framed == FrameResult::NeedMore) break;
        if (framed == FrameResult::Malformed) {
            dropSession(session, session.reader.fault().c_str());
            return;
        }
        dispatchPacket(session, packet);
        if (session.generation != generation || session.down) return;
    }
    if (result != medium::ReceiveResult::Closed && result != medium::ReceiveResult::Failed) return;
    // With nothing buffered the close fell between two packets; otherwise it cut one off. An
    // orderly close is shown with error code 0.
    if (session.reader.buffered() == 0) {
        char line[160];
        snprintf(line, sizeof line,
                 "Lost connection to Yahoo! Messenger (couldn't get header)!  Error code %d.",
                 result == medium::ReceiveResult::Failed ? session.net.lastError() : 0);
        dropSession(session, line);
    } else {
        dropSession(session, "Lost connection to Yahoo! Messenger.");
    }
}

void PagerCore::dispatchPacket(PagerSession& session, const ReceivedPacket& packet) {
    if (packet.v2) {
        m_outbox.printToConsole(session, "Information: You have just received a packet of the wrong version type "
                                         "from the Y! servers.  This is harmless, but weird.");
        dumpV2Packet(packet);
        return;
    }
    switch (packet.service) {
    case 1: case 2: case 3: case 4: case 10: case 30: case 31: case 40: case 41:
        handleStatusPacket(*this, session, packet);
        break;
    case 6: case 20: case 32:
        handleMessagePacket(*this, session, packet);
        break;
    case SERVICE_STATUS_OR_MESSAGE:
        handleStatusOrMessagePacket(*this, session, packet);
        break;
    // These services need no action; without this case they would be printed as unknown.
    case 11: case 17:
        break;
    default:
        m_outbox.printToConsole(session, "Unknown packet %d.", static_cast<int>(packet.service));
        break;
    }
}

// Appends the packet in hexadecimal to the debug file, which stops growing
// at its limit.
void PagerCore::dumpV2Packet(const ReceivedPacket& packet) {
    FILE* file = tvFopen(kDumpPath, "a+");
    if (!file) return;
    // In a+ mode the first position need not be the end, and ftell would then not give the file's
    // size.
    fseek(file, 0, SEEK_END);
    // Checked before writing, so the last packet dumped may carry the file past the limit.
    if (ftell(file) < kDumpLimit) {
        fputs("--------------------------\n", file);
        // The bytes are taken as unsigned char so that 0xff prints as ff and not as a
        // sign-extended ffffffff.
        for (unsigned char byte : packet.header) fprintf(file, "%02x:", byte);
        for (unsigned char byte : packet.body) fprintf(file, "%02x:", byte);
    }
    fclose(file);
}

}  // namespace yahoo

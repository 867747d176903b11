// The loopback peers of the OSCAR fuzz targets.
#include "oscar_session.h"

#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include <winsock2.h>

#include "dispatch.h"
#include "fuzz_support.h"

namespace fuzz {

namespace {

// Discards whatever a routed event carries: the targets look for faults in
// the parsers, and the conversation component is not there.
class DroppingSink : public medium::RouteSink {
public:
    LRESULT deliver(RouteHeader&, void*) override { return 0; }
};

// The listener lives as long as the process, while the accepted peers belong to the current
// OscarSession and are dropped with it. The listener stays blocking, so accept() may only follow a
// connection attempt.
struct Loopback {
    SOCKET listener = INVALID_SOCKET;
    uint16_t port = 0;
    std::vector<SOCKET> peers;

    Loopback() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0)
            abort();
        int length = sizeof address;
        // Port 0 in the zeroed address let the system pick a free port, so parallel runs do not
        // collide; the choice is read back here for the clients.
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    SOCKET accept() {
        SOCKET peer = ::accept(listener, nullptr, nullptr);
        // drainPeers() reads until recv() stops returning data; on a blocking peer its last call
        // would wait forever.
        u_long nonBlocking = 1;
        ioctlsocket(peer, FIONBIO, &nonBlocking);
        peers.push_back(peer);
        return peer;
    }
    void connectClient(medium::NetConnection& client) {
        client.open();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connect(client.handle(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The listen backlog lets the connection form before accept() runs, so one thread can work
        // both ends. The poll then waits up to 5000 ms for the client to become writable, which is
        // how a connect still in progress shows that it is through.
        accept();
        WSAPOLLFD connected{client.handle(), POLLOUT, 0};
        WSAPoll(&connected, 1, 5000);
    }
    void closePeers() {
        for (SOCKET peer : peers) closesocket(peer);
        peers.clear();
    }
};

Loopback& loopback() {
    // The comma operator runs scratchDirectory() first, so the environment variables it sets are
    // in place before WSAStartup().
    static Loopback* instance = (scratchDirectory(), new Loopback);
    return *instance;
}

DroppingSink g_sink;

}  // namespace

OscarSession::OscarSession(const char* login) {
    Loopback& peers = loopback();
    m_settings.setDefaultSettings();
    m_settings.prefs.setPrefText(oscar::SERVER, std::string("127.0.0.1"));
    m_settings.prefs.setPrefText(oscar::PORT, std::to_string(peers.port));
    m_settings.prefs.setPrefInt(oscar::AUTO_RECONNECT, 0);
    m_settings.prefs.setPrefInt(oscar::IM_BUDDY_STATUS, 1);
    m_core = std::make_unique<oscar::OscarCore>(m_settings, &g_sink, 3);
    oscar::OscarCore::Guard guard(*m_core);
    m_core->addKnownBuddy(guard, "pal", "Pal", "1:pal:Pal", MEDIUM_AIM);
    m_core->addKnownBuddy(guard, "1001", "Friend", "1:1001:Friend", MEDIUM_ICQ);
    m_session = m_core->createSession(guard, login, "secret", "Tessivar User");
    if (!m_session) abort();
    // Takes the connection createSession() made to the port set above; with none pending this
    // would block.
    peers.accept();
}

OscarSession::~OscarSession() {
    // The core goes while its peers are still open. Emptying the list afterwards leaves the next
    // session to drain only its own sockets.
    m_core.reset();
    loopback().closePeers();
}

oscar::Connection& OscarSession::connection(uint16_t kind) {
    oscar::OscarCore::Guard guard(*m_core);
    if (oscar::Connection* existing = m_core->findConnection(*m_session, kind)) return *existing;
    oscar::Connection& made = m_core->newConnection(*m_session, kind);
    loopback().connectClient(made.net);
    made.connected = 1;
    return made;
}

void OscarSession::handleFrame(oscar::Connection& connection, uint8_t channel, std::string payload) {
    oscar::FlapFrame frame;
    frame.channel = channel;
    frame.payload = std::move(payload);
    {
        // The guard covers the dispatch alone and is released before draining, which touches
        // nothing but the peer sockets.
        oscar::OscarCore::Guard guard(*m_core);
        oscar::handleFrame(*m_core, *m_session, connection, frame);
    }
    drainPeers();
}

void OscarSession::drainPeers() {
    char buffer[65536];
    // 0 means the client's end is closed and a negative result that nothing is waiting or the read
    // failed; either one moves on to the next peer.
    for (SOCKET peer : loopback().peers)
        while (recv(peer, buffer, sizeof buffer, 0) > 0) {
        }
}

}  // namespace fuzz

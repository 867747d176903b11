// The handler-level test fixture.
#include "core_fixture.h"

#include <chrono>

#include "dispatch.h"

namespace oscar::testing {

// Characters that are not hex digits are skipped, so dumps may be spaced freely and use either
// case: "48 65" gives "He". A digit left without a partner at the end is dropped.
std::string fromHex(std::string_view hex) {
    std::string out;
    // Holds the first digit of a pair; -1 means that none is waiting.
    int high = -1;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return out;
}

// Each byte becomes two lower-case digits with leading zeros kept, so byte 10 gives "0a" and
// `fromHex` restores the input.
std::string toHex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += digits[(static_cast<uint8_t>(c) >> 4) & 0xF];
        out += digits[static_cast<uint8_t>(c) & 0xF];
    }
    return out;
}

namespace {

// Reading stops at the end of the input without failing: bytes 00 0A give 10, a lone 01 read as
// two bytes gives 1, and nothing at all gives 0.
uint32_t bigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count && at + i < bytes.size(); ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

}  // namespace

// A SNAC header holds the family, subtype and flags in two bytes each, then a four-byte request id
// at offset 6. Payloads too short for a field read it from the bytes present, or as 0.
uint16_t PeerFrame::family() const { return static_cast<uint16_t>(bigEndian(payload, 0, 2)); }
uint16_t PeerFrame::subtype() const { return static_cast<uint16_t>(bigEndian(payload, 2, 2)); }
uint32_t PeerFrame::requestId() const { return bigEndian(payload, 6, 4); }

// The port is left at 0 so that the system picks a free one, and getsockname reads back which.
// Listening starts here, so clients can connect before anyone calls `accept`.
LoopbackListener::LoopbackListener() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_socket, 16);
    int length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { closesocket(m_socket); }

// Blocks until a client has connected; the caller owns the returned socket.
SOCKET LoopbackListener::accept() { return ::accept(m_socket, nullptr, nullptr); }

// Both ends are handled on one thread, which works because the listen queue completes the
// connection before `accept` takes it. No other client may be waiting in that queue, or its socket
// would be returned instead.
SOCKET LoopbackListener::connectClient(medium::NetConnection& client) {
    client.open();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    connect(client.handle(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    SOCKET peer = accept();
    WSAPOLLFD connected{client.handle(), POLLOUT, 0};
    // A non-blocking connect may still be pending on the client's side, so this waits up to five
    // seconds until it can be written to.
    WSAPoll(&connected, 1, 5000);
    return peer;
}

// A count of 0 collects until the time is up or the peer closes. Otherwise reading stops once
// enough frames are in, though the result can hold more than `count` when several arrive together.
std::vector<PeerFrame> readPeerFrames(SOCKET peer, size_t count, double seconds) {
    std::vector<PeerFrame> frames;
    std::string buffer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && (count == 0 || frames.size() < count)) {
        tv_fd_set readable;
        FD_ZERO(&readable);
        FD_SET(peer, &readable);
        // The short wait of 20 ms lets the loop recheck its deadline while the peer is silent.
        timeval timeout{0, 20000};
        if (select(0, &readable, nullptr, nullptr, &timeout) <= 0) continue;
        char chunk[65536];
        int got = recv(peer, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        buffer.append(chunk, static_cast<size_t>(got));
        // TCP keeps no frame boundaries, so a read may end inside a frame or hold several. With a
        // length field of 10, a frame is taken only once 16 bytes are there; the rest waits for
        // the next read.
        while (buffer.size() >= 6) {
            size_t length = bigEndian(buffer, 4, 2);
            if (buffer.size() < 6 + length) break;
            PeerFrame frame;
            frame.channel = static_cast<uint8_t>(buffer[1]);
            frame.sequence = static_cast<uint16_t>(bigEndian(buffer, 2, 2));
            frame.payload = buffer.substr(6, length);
            frames.push_back(frame);
            buffer.erase(0, 6 + length);
        }
    }
    return frames;
}

void sendPeerBytes(SOCKET peer, std::string_view bytes) { send(peer, bytes.data(), bytes.size(), 0); }

// The preferences are in place before the core is built on them. Reconnecting is off so that a
// dropped connection does not bring a new one to the listener.
void CoreFixture::SetUp() {
    m_settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    m_settings.prefs.setPrefText(PORT, std::to_string(m_listener.port()));
    m_settings.prefs.setPrefInt(AUTO_RECONNECT, 0);
    m_settings.prefs.setPrefInt(IM_BUDDY_STATUS, 1);
    m_settings.prefs.setPrefInt(IDLE_TIME, 15);
    m_core = std::make_unique<OscarCore>(m_settings, &m_sink, 3);
}

// The core goes first, while the peer sockets it talks to are still open.
void CoreFixture::TearDown() {
    m_core.reset();
    for (SOCKET peer : m_peers) closesocket(peer);
    if (m_loginPeer != INVALID_SOCKET) closesocket(m_loginPeer);
}

Session& CoreFixture::makeSession(const char* login) {
    // The guard is a temporary that is released at the end of this statement, so the wait in
    // `accept` below does not hold the core's lock.
    Session* session = m_core->createSession(OscarCore::Guard(*m_core), login, "secret", "Tessivar User");
    EXPECT_NE(session, nullptr);
    m_loginPeer = m_listener.accept();
    return *session;
}

Connection& CoreFixture::addConnection(Session& session, uint16_t kind, SOCKET& peer) {
    OscarCore::Guard guard(*m_core);
    Connection& connection = m_core->newConnection(session, kind);
    peer = m_listener.connectClient(connection.net);
    // No sign-on takes place on this connection, so it is marked connected by hand. The peer is
    // also recorded for `TearDown` to close.
    connection.connected = 1;
    m_peers.push_back(peer);
    return connection;
}

std::string CoreFixture::snac(uint16_t family, uint16_t subtype, std::string_view body, uint32_t requestId,
                              uint16_t flags) {
    ByteWriter writer;
    writer.putSnacHeader(family, subtype, flags, requestId).putBytes(body);
    return writer.bytes();
}

// The frame goes straight to the handler on the calling thread without crossing a socket, so its
// effects on the session are visible on return.
void CoreFixture::feed(Session& session, Connection& connection, uint8_t channel, std::string_view payload) {
    OscarCore::Guard guard(*m_core);
    FlapFrame frame;
    frame.channel = channel;
    frame.payload.assign(payload);
    handleFrame(*m_core, session, connection, frame);
}

void CoreFixture::feedSnac(Session& session, Connection& connection, uint16_t family, uint16_t subtype,
                           std::string_view body, uint32_t requestId, uint16_t flags) {
    feed(session, connection, FLAP_SNAC, snac(family, subtype, body, requestId, flags));
}

// Frames of every channel are returned, not just those carrying SNACs.
std::vector<PeerFrame> CoreFixture::sentSnacs(SOCKET peer, size_t count) { return readPeerFrames(peer, count); }

}  // namespace oscar::testing
